//! Bad input: an Err or None that says what is wrong, nothing written, and
//! never a panic.
use mivolane::{LengthError, Transform};

const T: Transform = Transform::IDENTITY;

fn err(what: &'static str, found: usize, expected: usize) -> Result<(), LengthError> {
    Err(LengthError { what, found, expected })
}

#[test]
fn batch_lengths_that_differ() {
    let points = [[1.0, 2.0]; 3];
    let (x, y) = ([1.0; 3], [2.0; 3]);
    let cases: [(&str, fn(&[[f64; 2]; 3], &[f64; 3], &[f64; 3]) -> (Result<(), LengthError>, Vec<f64>), _); 7] = [
        (
            "output shorter",
            |p, _, _| {
                let mut o = [[7.0; 2]; 2];
                (T.map_points(p, &mut o), o.concat())
            },
            err("output", 2, 3),
        ),
        (
            "output longer",
            |p, _, _| {
                let mut o = [[7.0; 2]; 4];
                (T.map_points(p, &mut o), o.concat())
            },
            err("output", 4, 3),
        ),
        (
            "empty output",
            |p, _, _| {
                let mut o: [[f64; 2]; 0] = [];
                (T.map_points(p, &mut o), vec![])
            },
            err("output", 0, 3),
        ),
        (
            "y shorter",
            |_, x, y| {
                let (mut ox, mut oy) = ([7.0; 3], [7.0; 3]);
                (T.map_points_xy(x, &y[..2], &mut ox, &mut oy), [ox, oy].concat())
            },
            err("y", 2, 3),
        ),
        (
            "ox longer",
            |_, x, y| {
                let (mut ox, mut oy) = ([7.0; 4], [7.0; 3]);
                (T.map_points_xy(x, y, &mut ox, &mut oy), [&ox[..], &oy[..]].concat())
            },
            err("ox", 4, 3),
        ),
        (
            "oy shorter",
            |_, x, y| {
                let (mut ox, mut oy) = ([7.0; 3], [7.0; 1]);
                (T.map_points_xy(x, y, &mut ox, &mut oy), [&ox[..], &oy[..]].concat())
            },
            err("oy", 1, 3),
        ),
        (
            "in place, y shorter",
            |_, _, _| {
                let (mut x, mut y) = ([7.0; 3], [7.0; 2]);
                (T.map_points_xy_in_place(&mut x, &mut y), [&x[..], &y[..]].concat())
            },
            err("y", 2, 3),
        ),
    ];
    let mut failures = Vec::new();
    for (name, call, want) in cases {
        let (got, written) = call(&points, &x, &y);
        if got != want {
            failures.push(format!("{name}: {got:?}, want {want:?}"));
        }
        if written.iter().any(|&v| v != 7.0) {
            failures.push(format!("{name}: the outputs were written: {written:?}"));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[test]
fn no_inverse() {
    let nan = f64::NAN;
    let cases = [
        ("zero scale", Transform::scale(0.0, 1.0)),
        ("exactly singular", Transform::from_entries([1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0])),
        ("determinant -0", Transform::from_entries([-0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0])),
        ("NaN entry", Transform::translate(nan, 0.0)),
        ("0 * infinity in a minor", Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, f64::INFINITY])),
        ("NaN angle", Transform::rotate(nan)),
    ];
    let failures: Vec<String> =
        cases.iter().filter_map(|(name, t)| t.inverse().map(|i| format!("{name}: {i:?}, want None"))).collect();
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[test]
fn fits_without_a_transform() {
    let line = [[0.0, 0.0], [1.0, 1.0], [2.0, 2.0]];
    assert_eq!(Transform::fit_affine(line, [[0.0, 0.0]; 3]), None);
    assert_eq!(Transform::fit_projective([[0.0, 0.0], [1.0, 1.0], [2.0, 2.0], [0.0, 1.0]], [[0.0, 1.0]; 4]), None);
    assert_eq!(Transform::fit_rect([0.0, 0.0, 0.0, 1.0], [0.0, 0.0, 1.0, 1.0], mivolane::RectFit::Fill), None);
    assert_eq!(Transform::fit_affine_lsq(&line, &line), Ok(None));
    assert_eq!(Transform::fit_similarity_lsq(&[[1.0, 1.0]; 4], &line[..2].repeat(2)), Ok(None));
    assert_eq!(Transform::fit_affine_lsq(&line, &line[..2]).map(|_| ()), err("dst", 2, 3));
    assert_eq!(T.map_rect([0.0, f64::NAN, 1.0, 1.0]), None);
}
