use mivolane::{atan2, atan2_deg, Parts, Transform};

fn main() {
    // The angle of a point, correctly rounded: the same bits everywhere.
    println!("{} {}", atan2(1.0, 1.0), atan2_deg(1.0, -1.0));

    // Take a transform apart (a reflection: sy < 0), edit one part, build it again.
    let t = Transform::from_entries([1.0, 2.0, 5.0, 0.0, -1.0, 7.0, 0.0, 0.0, 1.0]);
    let parts = t.decompose().expect("an affine matrix");
    println!("{parts:?}");
    println!("{:?}", Transform::compose(Parts { angle: 90.0, ..parts }).rows());

    // A quarter of the way to a quarter turn is exactly rotate_deg(22.5).
    let quarter = Transform::rotate_deg(90.0);
    let blended = Transform::IDENTITY.interpolate(quarter, 0.25, 0).expect("affine matrices");
    println!("{}", blended == Transform::rotate_deg(22.5));
    // Blending the entries instead, as peers do: 18.43 degrees, and shrunk.
    let (e, q) = (Transform::IDENTITY.entries(), quarter.entries());
    let naive = Transform::from_entries(std::array::from_fn(|i| 0.75 * e[i] + 0.25 * q[i]));
    let p = naive.decompose().expect("an affine matrix");
    println!("{} {}", p.angle, p.sx);

    // A projective matrix has no parts.
    println!("{:?}", Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.5, 0.0, 1.0]).decompose());
}
