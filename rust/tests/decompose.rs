//! atan2, decompose, compose and interpolate: MivolaneC's own tests hold
//! them to MPFR in every mode; here the binding, bit for bit: the known
//! bits, the rounding mode passed through, the parts where they are known
//! exactly, the interpolations that must be exact, and the refusals.
mod common;

use common::{in_mode, show, MODE_NAMES};
use mivolane::{atan2, atan2_deg, Parts, Transform};

fn bits(t: &Transform) -> [u64; 9] {
    t.entries().map(f64::to_bits)
}

fn part_bits(p: &Parts) -> [u64; 6] {
    [p.tx, p.ty, p.angle, p.sx, p.sy, p.k].map(f64::to_bits)
}

#[test]
fn atan2_is_correctly_rounded_in_every_mode() {
    // (y, x, the result's bits to nearest, upward, downward, toward zero)
    let cases: [(f64, f64, [u64; 4]); 4] = [
        (1.0, 1.0, [0x3fe921fb54442d18, 0x3fe921fb54442d19, 0x3fe921fb54442d18, 0x3fe921fb54442d18]), // pi/4
        (0.0, -1.0, [0x400921fb54442d18, 0x400921fb54442d19, 0x400921fb54442d18, 0x400921fb54442d18]), // pi
        (-1.0, 0.0, [0xbff921fb54442d18, 0xbff921fb54442d18, 0xbff921fb54442d19, 0xbff921fb54442d18]), // -pi/2
        (-0.0, 0.0, [0x8000000000000000; 4]),
    ];
    for (y, x, want) in cases {
        for (mode, name) in MODE_NAMES.iter().enumerate() {
            let got = in_mode(mode, || atan2(y, x));
            assert_eq!(got.to_bits(), want[mode], "atan2({y}, {x}) {name}: {}", show(got));
        }
    }
    assert!(atan2(f64::NAN, 1.0).is_nan());
}

#[test]
fn atan2_deg_gives_the_exact_degrees_exactly() {
    let cases = [
        (1.0, -1.0, 135.0),
        (-0.0, -0.0, -180.0),
        (f64::NEG_INFINITY, f64::INFINITY, -45.0),
        (5e-324, 5e-324, 45.0),
        (3.0, 0.0, 90.0),
        (-0.0, 2.0, -0.0),
        (-2.0, f64::NEG_INFINITY, -180.0),
    ];
    for (y, x, want) in cases {
        for (mode, name) in MODE_NAMES.iter().enumerate() {
            let got = in_mode(mode, || atan2_deg(y, x));
            assert_eq!(got.to_bits(), f64::to_bits(want), "atan2_deg({y}, {x}) {name}: {}", show(got));
        }
    }
}

#[test]
fn parts_known_exactly() {
    let r2 = std::f64::consts::SQRT_2;
    let cases = [
        // a reflection: sy < 0
        (
            [1.0, 2.0, 5.0, 0.0, -1.0, 7.0, 0.0, 0.0, 1.0],
            Parts { tx: 5.0, ty: 7.0, angle: 0.0, sx: 1.0, sy: -1.0, k: 2.0 },
        ),
        (
            [0.0, -2.0, 3.0, 2.0, 0.0, -4.0, -0.0, -0.0, 1.0],
            Parts { tx: 3.0, ty: -4.0, angle: 90.0, sx: 2.0, sy: 2.0, k: 0.0 },
        ),
        (
            [1.0, -1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0],
            Parts { tx: 0.0, ty: 0.0, angle: 45.0, sx: r2, sy: r2, k: 0.0 },
        ),
        (
            [3.0, 1.0, -0.0, 0.0, 3.0, 0.1, 0.0, 0.0, 1.0],
            Parts { tx: -0.0, ty: 0.1, angle: 0.0, sx: 3.0, sy: 3.0, k: 1.0 / 3.0 },
        ),
        // column 0 zero: the linear part is column 1 alone, turned onto y
        (
            [0.0, 3.0, 1.0, 0.0, 0.0, 2.0, 0.0, 0.0, 1.0],
            Parts { tx: 1.0, ty: 2.0, angle: -90.0, sx: 0.0, sy: 3.0, k: 0.0 },
        ),
    ];
    for (entries, want) in cases {
        let got = Transform::from_entries(entries).decompose().expect("an affine matrix");
        assert_eq!(part_bits(&got), part_bits(&want), "{entries:?}: {got:?}");
    }
}

#[test]
fn singular_values_and_the_polar_angle() {
    let phi = 1.618033988749895; // (1 + sqrt 5) / 2 rounded, and its reciprocal below
    let cases: [([f64; 9], (f64, f64), Option<f64>); 6] = [
        ([1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0], (phi, 0.6180339887498949), Some(-26.56505117707799)),
        ([2.0, 0.0, 5.0, 0.0, 3.0, 7.0, 0.0, 0.0, 1.0], (3.0, 2.0), Some(0.0)),
        ([0.0, -3.0, 0.0, 2.0, 0.0, 0.0, -0.0, -0.0, 1.0], (3.0, 2.0), Some(90.0)), // turned a quarter
        ([-1.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0], (1.0, 1.0), Some(180.0)),
        ([0.0, 0.0, 1.0, 0.0, 0.0, 2.0, 0.0, 0.0, 1.0], (0.0, 0.0), Some(0.0)),
        ([1.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0], (1.0, 1.0), None), // a reflection: no polar rotation
    ];
    for (entries, (largest, smallest), polar) in cases {
        let t = Transform::from_entries(entries);
        let got = t.singular_values().map(|(a, b)| [a.to_bits(), b.to_bits()]);
        assert_eq!(got, Some([largest.to_bits(), smallest.to_bits()]), "{entries:?}");
        assert_eq!(t.polar_angle().map(f64::to_bits), polar.map(f64::to_bits), "{entries:?}");
    }
    let projective = Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1e-300, 1.0]);
    assert_eq!((projective.singular_values(), projective.polar_angle()), (None, None));
}

#[test]
fn exact_parts_come_back_exactly() {
    for angle in [0.0, 90.0, 180.0, -90.0] {
        for (sx, sy) in [(1.0, 1.0), (2.0, 0.5), (0.25, -8.0)] {
            for (tx, ty) in [(0.0, 0.0), (3.0, -4.0), (-1e6, 7.0)] {
                let parts = Parts { tx, ty, angle, sx, sy, k: 0.0 };
                let t = Transform::compose(parts);
                let back = t.decompose().expect("an affine matrix");
                assert_eq!(part_bits(&back), part_bits(&parts), "{parts:?}");
                assert_eq!(bits(&Transform::compose(back)), bits(&t), "{parts:?}");
            }
        }
    }
    // The steps: the shear first, then the scale, the rotation, the offsets.
    let t = Transform::compose(Parts { tx: 3.0, ty: -4.0, angle: 90.0, sx: 2.0, sy: 0.5, k: 1.0 });
    assert_eq!(bits(&t), [0.0, -0.5, 3.0, 2.0, 2.0, -4.0, 0.0, 0.0, 1.0].map(f64::to_bits));
}

#[test]
fn interpolation_gives_the_degree_rotation_exactly() {
    let cases = [
        (0.0, 90.0, 0.25, 0, 22.5), // entry by entry gives 18.43 degrees
        (0.0, 0.0, 0.5, 1, 180.0),  // entry by entry does nothing
        (0.0, 180.0, 0.5, 0, 90.0), // an exact half turn goes counterclockwise
        (0.0, 180.0, 0.5, -1, -90.0),
        (135.0, -135.0, 0.5, 0, 180.0),
    ];
    for (a, b, t, turns, want) in cases {
        let got = Transform::rotate_deg(a).interpolate(Transform::rotate_deg(b), t, turns).expect("affine matrices");
        let mut expected = Transform::rotate_deg(want).entries();
        expected[2] = 0.0; // the blended offsets
        expected[5] = 0.0;
        assert_eq!(bits(&got), expected.map(f64::to_bits), "{a} to {b} at {t}, {turns} turns: {got:?}");
    }
}

#[test]
fn interpolation_ends_are_copies() {
    let a = Transform::from_entries([-0.0, 0.1, -0.0, 0.3, -0.0, 7.0, 0.0, -0.0, 1.0]);
    let b = Transform::from_entries([1e-310, -3.0, 1e300, 2.0, 0.7, -0.0, 0.0, 0.0, 1.0]);
    assert_eq!(a.interpolate(b, 0.0, 2).map(|t| bits(&t)), Some(bits(&a)));
    assert_eq!(a.interpolate(b, 1.0, 0).map(|t| bits(&t)), Some(bits(&b)));
}

#[test]
fn projective_matrices_and_infinite_t_are_refused() {
    let affine = Transform::IDENTITY;
    for row in [[0.0, 1.0, 0.0], [0.0, 0.0, 2.0], [5e-324, 0.0, 1.0], [f64::NAN, 0.0, 1.0]] {
        let t = Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, row[0], row[1], row[2]]);
        assert_eq!(t.decompose(), None, "{row:?}");
        assert_eq!(affine.interpolate(t, 0.5, 0), None, "{row:?}");
        assert_eq!(t.interpolate(affine, 0.0, 0), None, "{row:?}");
    }
    assert_eq!(Transform::scale(f64::INFINITY, 1.0).decompose(), None);
    for t in [f64::NAN, f64::INFINITY, f64::NEG_INFINITY] {
        assert_eq!(affine.interpolate(affine, t, 0), None, "t = {t}");
    }
}
