//! The correctly rounded mapping, the inverse by solving and the exact
//! predicates: MivolaneC's own tests hold them to exact rationals in every
//! mode; here the binding, bit for bit: a known case, the batch forms equal
//! to the single point in every mode, and the answers where there are none.
mod common;

use common::{in_mode, MODE_NAMES};
use mivolane::{LengthError, Transform};

fn projective() -> Transform {
    Transform::from_entries([1.5, -0.25, 3.0, 0.1, 2.0, -1.0, 1e-3, -2e-3, 1.0])
}

#[test]
fn one_rounding_where_transform_point_rounds_twice() {
    // X = 3 x - 3 + 2^-51 with x = 1 + 2^-52 is exactly 5 2^-52.
    let t = Transform::from_entries([3.0, 0.0, -3.0 + 2f64.powi(-51), 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]);
    let x = 1.0 + 2f64.powi(-52);
    assert_eq!(t.transform_point_cr([x, 1.0])[0].to_bits(), (5.0 * 2f64.powi(-52)).to_bits());
    assert_eq!(t.transform_point([x, 1.0])[0].to_bits(), (6.0 * 2f64.powi(-52)).to_bits());
    // X = 1 / 10, rounded once in each mode.
    let tenth = Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 10.0]);
    let want = [0x3fb999999999999a, 0x3fb999999999999a, 0x3fb9999999999999, 0x3fb9999999999999];
    for (mode, name) in MODE_NAMES.iter().enumerate() {
        let got = in_mode(mode, || tenth.transform_point_cr([1.0, 0.0]));
        assert_eq!(got[0].to_bits(), want[mode], "1/10 {name}");
    }
}

#[test]
fn batches_equal_the_single_point_in_every_mode() {
    let t = projective();
    let points: Vec<[f64; 2]> = (0..37).map(|i| [f64::from(i) * 0.37 - 5.0, 1.0 / f64::from(i + 1)]).collect();
    for (mode, name) in MODE_NAMES.iter().enumerate() {
        in_mode(mode, || {
            let want: Vec<[u64; 2]> = points.iter().map(|&p| t.transform_point_cr(p).map(f64::to_bits)).collect();
            let mut out = vec![[0.0; 2]; points.len()];
            t.map_points_cr(&points, &mut out).unwrap();
            assert_eq!(out.iter().map(|p| p.map(f64::to_bits)).collect::<Vec<_>>(), want, "map_points_cr {name}");
            let mut in_place = points.clone();
            t.map_points_cr_in_place(&mut in_place);
            assert_eq!(in_place.iter().map(|p| p.map(f64::to_bits)).collect::<Vec<_>>(), want, "in place {name}");
            let (x, y): (Vec<f64>, Vec<f64>) = points.iter().map(|p| (p[0], p[1])).unzip();
            let (mut ox, mut oy) = (vec![0.0; x.len()], vec![0.0; x.len()]);
            t.map_points_xy_cr(&x, &y, &mut ox, &mut oy).unwrap();
            let planar: Vec<[u64; 2]> = ox.iter().zip(&oy).map(|(a, b)| [a.to_bits(), b.to_bits()]).collect();
            assert_eq!(planar, want, "map_points_xy_cr {name}");
            let back: Vec<[u64; 2]> = out.iter().map(|&p| t.inverse_point_cr(p).unwrap().map(f64::to_bits)).collect();
            let mut batch = vec![[0.0; 2]; out.len()];
            assert_eq!(t.inverse_points_cr(&out, &mut batch), Ok(0));
            assert_eq!(batch.iter().map(|p| p.map(f64::to_bits)).collect::<Vec<_>>(), back, "inverse_points_cr {name}");
        });
    }
}

#[test]
fn exact_images_map_back_exactly() {
    // w = x + 1: a power of two at each point, so every image is exact.
    let t = Transform::from_entries([2.0, 1.0, -3.0, 0.0, 3.0, 1.0, 1.0, 0.0, 1.0]);
    for p in [[0.0, 0.0], [1.0, 2.0], [3.0, 5.0], [7.0, -1.0]] {
        assert_eq!(t.inverse_point_cr(t.transform_point_cr(p)), Some(p), "{p:?}");
    }
}

#[test]
fn no_preimage_and_the_exact_predicates() {
    let singular = Transform::from_entries([1.0, 2.0, 0.0, 2.0, 4.0, 0.0, 0.0, 0.0, 1.0]);
    assert_eq!(singular.inverse_point_cr([1.0, 1.0]), None);
    assert_eq!(projective().inverse_point_cr([f64::NAN, 0.0]), None);
    let mut out = [[7.0; 2]; 2];
    assert_eq!(singular.inverse_points_cr(&[[1.0, 1.0], [0.0, 0.0]], &mut out), Ok(2));
    assert!(out.iter().flatten().all(|v| v.is_nan()));
    let e = f64::EPSILON;
    // The rounded determinant of these is 0; the exact one is not.
    let cases = [
        ([1.0, 1.0, 0.0, 1.0, 1.0 + e, 0.0, 0.0, 0.0, 1.0], Some(1)),
        ([1.0 + e, 1.0, 0.0, 1.0 + e, 1.0 + e, 0.0, 0.0, 0.0, -1.0], Some(-1)),
        ([1.0, 2.0, 0.0, 2.0, 4.0, 0.0, 0.0, 0.0, 1.0], Some(0)),
        ([1.0, 0.0, 0.0, 0.0, f64::INFINITY, 0.0, 0.0, 0.0, 1.0], None),
    ];
    for (entries, want) in cases {
        assert_eq!(Transform::from_entries(entries).determinant_sign(), want, "{entries:?}");
    }
    assert!(Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, -0.0, -0.0, 1.0]).is_affine());
    assert!(!projective().is_affine());
    assert!(!Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, f64::NAN]).is_affine());
}

#[test]
fn batch_lengths_that_differ() {
    let t = Transform::IDENTITY;
    let mut short = [[7.0; 2]; 1];
    let err = |what, found| Err(LengthError { what, found, expected: 2 });
    assert_eq!(t.map_points_cr(&[[1.0, 2.0]; 2], &mut short), err("output", 1));
    assert_eq!(t.inverse_points_cr(&[[1.0, 2.0]; 2], &mut short).map(|_| ()), err("output", 1));
    let (mut ox, mut oy) = ([7.0; 2], [7.0; 3]);
    assert_eq!(
        t.map_points_xy_cr(&[1.0; 2], &[1.0; 2], &mut ox, &mut oy),
        Err(LengthError { what: "oy", found: 3, expected: 2 })
    );
    assert_eq!(short, [[7.0; 2]; 1]);
    assert_eq!((ox, oy), ([7.0; 2], [7.0; 3]));
}
