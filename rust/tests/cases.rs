//! The shared case tables of tests/cases/ (cases.txt, exported from the C++
//! tables), through the safe API: every value bit for bit, any NaN matching
//! any NaN where a result is computed.
mod common;

use common::{in_mode, read, same, show, Line, Reader};
use mivolane::Transform;
use mivolane_sys as sys;

/// The mismatches of one table, reported together.
#[derive(Default)]
struct Report(Vec<String>);

impl Report {
    fn value(&mut self, case: &str, what: &str, got: f64, want: f64) {
        if !same(got, want) {
            self.0.push(format!("{case}: {what}: {}, want {}", show(got), show(want)));
        }
    }
    fn bits(&mut self, case: &str, what: &str, got: f64, want: f64) {
        if got.to_bits() != want.to_bits() {
            self.0.push(format!("{case}: {what}: bits {}, want {}", show(got), show(want)));
        }
    }
    fn entries(&mut self, case: &str, what: &str, t: &Transform, want: &[f64; 9], exact: bool) {
        for (k, (&g, &w)) in t.entries().iter().zip(want).enumerate() {
            if exact {
                self.bits(case, &format!("{what} entry {k}"), g, w);
            } else {
                self.value(case, &format!("{what} entry {k}"), g, w);
            }
        }
    }
    fn finish(self, table: &str) {
        assert!(self.0.is_empty(), "{table}: {} mismatches:\n{}", self.0.len(), self.0.join("\n"));
    }
}

fn lines(kind: &str) -> Vec<Line> {
    let lines: Vec<Line> = read("cases.txt").into_iter().filter(|l| l.kind() == kind).collect();
    assert!(!lines.is_empty(), "cases.txt has no {kind} cases");
    lines
}

#[test]
fn copies_move_bits() {
    let mut r = Report::default();
    for line in lines("copy") {
        let e: [f64; 9] = Reader::new(&line).doubles();
        let nine = Transform::from_entries(e);
        let rows = Transform::from_rows([[e[0], e[1], e[2]], [e[3], e[4], e[5]], [e[6], e[7], e[8]]]);
        let copied = nine;
        let mut raw = sys::mivolane_matrix { m: [[0.0; 3]; 3] };
        // SAFETY: two valid matrices.
        unsafe { sys::mivolane_copy(&mut raw, nine.as_raw()) };
        let through_c = Transform::from_raw(raw);
        r.entries("copy", "from_entries", &nine, &e, true);
        r.entries("copy", "from_rows", &rows, &e, true);
        r.entries("copy", "a Copy of from_entries", &copied, &e, true);
        r.entries("copy", "mivolane_copy", &through_c, &e, true);
        r.entries("copy", "entries() of rows()", &Transform::from(rows.rows()), &e, true);
    }
    let identity = [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0];
    r.entries("copy", "default()", &Transform::default(), &identity, true);
    for line in lines("victim") {
        let e: [f64; 9] = Reader::new(&line).doubles();
        let mut raw = *Transform::from_entries(e).as_raw();
        // SAFETY: raw is a valid matrix to write.
        unsafe { sys::mivolane_identity(&mut raw) };
        r.entries("copy", "IDENTITY", &Transform::IDENTITY, &Transform::from_raw(raw).entries(), true);
    }
    r.finish("copy");
}

#[test]
fn points() {
    let mut r = Report::default();
    for line in lines("point") {
        let mut c = Reader::new(&line);
        let t = Transform::from_entries(c.doubles());
        let [x, y, want_x, want_y]: [f64; 4] = c.doubles();
        let name = c.rest();
        let want = [[want_x, want_y]];
        let mut mapped = [[0.0; 2]];
        let mut in_place = [[x, y]];
        let (mut ox, mut oy) = ([0.0], [0.0]);
        let (mut px, mut py) = ([x], [y]);
        t.map_points(&[[x, y]], &mut mapped).unwrap();
        t.map_points_in_place(&mut in_place);
        t.map_points_xy(&[x], &[y], &mut ox, &mut oy).unwrap();
        t.map_points_xy_in_place(&mut px, &mut py).unwrap();
        let ways = [
            ("transform_point", [t.transform_point([x, y])]),
            ("t * p", [t * [x, y]]),
            ("map_points", mapped),
            ("map_points_in_place", in_place),
            ("map_points_xy", [[ox[0], oy[0]]]),
            ("map_points_xy_in_place", [[px[0], py[0]]]),
        ];
        for (way, [[gx, gy]]) in ways {
            r.value(&name, &format!("{way} x"), gx, want[0][0]);
            r.value(&name, &format!("{way} y"), gy, want[0][1]);
        }
    }
    r.finish("point");
}

fn step(t: Transform, op: &str, a: &[f64]) -> Transform {
    match op {
        "translate" => t.then_translate(a[0], a[1]),
        "scale" => t.then_scale(a[0], a[1]),
        "rotate" => t.then_rotate(a[0]),
        "xshear" => t.then_shear_x(a[0]),
        "yshear" => t.then_shear_y(a[0]),
        "affine" => t.then_affine(a[0], a[1], a[2], a[3], a[4], a[5]),
        "mult" => t * Transform::from_entries(a.try_into().unwrap()),
        "mult_self" => t * t,
        // Invert's silent no-op on a singular matrix, as a caller writes it.
        "invert" => t.inverse().unwrap_or(t),
        "identity" => Transform::IDENTITY,
        _ => panic!("cases.txt: unknown step {op}"),
    }
}

#[test]
fn composition_and_inversion() {
    let mut r = Report::default();
    for line in lines("matrix") {
        let mut c = Reader::new(&line);
        let mut t = Transform::from_entries(c.doubles());
        for _ in 0..c.int() {
            let op = c.word();
            let a: Vec<f64> = (0..c.int()).map(|_| c.double()).collect();
            t = step(t, op, &a);
        }
        let expected: [f64; 9] = c.doubles();
        let probes: Vec<[f64; 4]> = (0..c.int()).map(|_| c.doubles()).collect();
        let name = c.rest();
        r.entries(&name, "matrix", &t, &expected, false);
        for (i, [x, y, want_x, want_y]) in probes.into_iter().enumerate() {
            let [gx, gy] = t.transform_point([x, y]);
            r.value(&name, &format!("probe {i} x"), gx, want_x);
            r.value(&name, &format!("probe {i} y"), gy, want_y);
        }
    }
    r.finish("matrix");
}

#[test]
fn determinants() {
    let mut r = Report::default();
    for line in lines("determinant") {
        let mut c = Reader::new(&line);
        let e: [f64; 9] = c.doubles();
        let want = c.double();
        let name = c.rest();
        let t = Transform::from_entries(e);
        r.value(&name, "determinant", t.determinant(), want);
        r.entries(&name, "receiver", &t, &e, true);
    }
    // A NaN anywhere: a NaN determinant, and no inverse.
    for k in 0..9 {
        let mut e = [1.5, -2.0, 0.25, 3.0, 7.0, -1.0, 0.5, 0.125, 2.0];
        e[k] = f64::from_bits(0x7ff00007a5a5a5a5);
        let t = Transform::from_entries(e);
        if !t.determinant().is_nan() {
            r.0.push(format!("NaN at entry {k}: determinant {}", show(t.determinant())));
        }
        if let Some(i) = t.inverse() {
            r.0.push(format!("NaN at entry {k}: inverse {i:?}, want None"));
        }
    }
    r.finish("determinant");
}

#[test]
fn predicates() {
    let mut r = Report::default();
    for line in lines("predicate") {
        let mut c = Reader::new(&line);
        let e: [f64; 9] = c.doubles();
        let want = [c.int() == 1, c.int() == 1, c.int() == 1];
        let name = c.rest();
        let t = Transform::from_entries(e);
        let got = [t.is_diagonal(), t.is_identity(), t.is_unit_linear()];
        for (what, (g, w)) in ["is_diagonal", "is_identity", "is_unit_linear"].iter().zip(got.iter().zip(want)) {
            if *g != w {
                r.0.push(format!("{name}: {what}: {g}, want {w}"));
            }
        }
        r.entries(&name, "receiver", &t, &e, true);
    }
    r.finish("predicate");
}

/// Rotate on the identity gives m00 = m11 = cos, m10 = sin and m01 = -sin
/// exactly, in each of the four modes.
#[test]
fn rotate_in_every_mode() {
    let mut r = Report::default();
    for line in lines("rotate") {
        let mut c = Reader::new(&line);
        let angle = c.double();
        let sin: [u64; 4] = [c.bits(), c.bits(), c.bits(), c.bits()];
        let cos: [u64; 4] = [c.bits(), c.bits(), c.bits(), c.bits()];
        for mode in 0..4 {
            let e = in_mode(mode, || Transform::rotate(angle)).entries();
            let want = [cos[mode], sin[mode] ^ (1 << 63), sin[mode], cos[mode]];
            for (i, k) in [0, 1, 3, 4].into_iter().enumerate() {
                let case = format!("rotate({}) {}", show(angle), common::MODE_NAMES[mode]);
                r.bits(&case, &format!("entry {k}"), e[k], f64::from_bits(want[i]));
            }
        }
    }
    r.finish("rotate");
}

/// `then_*` acts after the matrix, `pre_*` before it: checked on a point,
/// with values whose every product and sum is exact, for each kind of step.
#[test]
fn then_acts_last_pre_acts_first() {
    let t = Transform::affine(2.0, 1.0, -1.0, 3.0, 5.0, -4.0);
    let p = [3.0, -2.0];
    type Step = (&'static str, Transform, fn(Transform) -> Transform, fn(Transform) -> Transform);
    let steps: [Step; 6] = [
        ("translate", Transform::translate(0.5, 7.0), |t| t.then_translate(0.5, 7.0), |t| t.pre_translate(0.5, 7.0)),
        ("scale", Transform::scale(4.0, -0.25), |t| t.then_scale(4.0, -0.25), |t| t.pre_scale(4.0, -0.25)),
        ("rotate_deg", Transform::rotate_deg(90.0), |t| t.then_rotate_deg(90.0), |t| t.pre_rotate_deg(90.0)),
        ("shear_x", Transform::shear_x(2.0), |t| t.then_shear_x(2.0), |t| t.pre_shear_x(2.0)),
        ("shear_y", Transform::shear_y(-3.0), |t| t.then_shear_y(-3.0), |t| t.pre_shear_y(-3.0)),
        (
            "affine",
            Transform::affine(1.0, 2.0, 3.0, 4.0, 5.0, 6.0),
            |t| t.then_affine(1.0, 2.0, 3.0, 4.0, 5.0, 6.0),
            |t| t.pre_affine(1.0, 2.0, 3.0, 4.0, 5.0, 6.0),
        ),
    ];
    let mut failures = Vec::new();
    for (name, e, then, pre) in steps {
        let last = e.transform_point(t.transform_point(p));
        let first = t.transform_point(e.transform_point(p));
        assert_ne!(last, first, "{name}: the fixture cannot tell the orders apart");
        for (way, got, want) in [("then", then(t), last), ("pre", pre(t), first), ("e * t", e * t, last)] {
            if got.transform_point(p) != want {
                failures.push(format!("{name}: {way} maps {p:?} to {:?}, want {want:?}", got.transform_point(p)));
            }
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
