//! The seeded random cases (the generator of js/test/model.mjs and of
//! tests/cases/export.cpp), through the safe API in each of the four
//! rounding modes: the digest of every member's results must be the one the
//! native library gave (tests/cases/digests.txt).
mod common;

use common::{in_mode, read, MODE_NAMES};
use mivolane::Transform;

struct Rng(u32);

impl Rng {
    fn next(&mut self) -> u32 {
        self.0 = self.0.wrapping_add(0x9e3779b9);
        let mut z = self.0;
        z = (z ^ (z >> 16)).wrapping_mul(0x85ebca6b);
        z = (z ^ (z >> 13)).wrapping_mul(0xc2b2ae35);
        z ^ (z >> 16)
    }
}

const SPECIALS: [f64; 16] = [
    0.0,
    -0.0,
    f64::INFINITY,
    f64::NEG_INFINITY,
    f64::NAN,
    5e-324,
    -5e-324,
    f64::MAX,
    -f64::MAX,
    f64::MIN_POSITIVE,
    1.0,
    -1.0,
    0.5,
    2.0,
    1e-6,
    -1e-6,
];

/// 0, 1 or -1 moved by a multiple of 2^-24 (exact).
fn near(r: &mut Rng) -> f64 {
    let base = [0.0, 1.0, -1.0][(r.next() % 3) as usize];
    base + (f64::from(r.next() % 65) - 32.0) * (1.0 / 16777216.0)
}

fn pick(r: &mut Rng, near_only: bool) -> f64 {
    if near_only {
        return near(r);
    }
    match r.next() % 16 {
        0 => SPECIALS[(r.next() % 16) as usize],
        1 => f64::from(r.next() % 17) - 8.0,
        2 => {
            let high = u64::from(r.next());
            f64::from_bits(high << 32 | u64::from(r.next()))
        }
        3 => near(r),
        _ => {
            let sign = u64::from(r.next() & 1);
            let exponent = u64::from(1023 + r.next() % 41 - 20);
            let high = sign << 31 | exponent << 20 | u64::from(r.next() & 0xfffff);
            f64::from_bits(high << 32 | u64::from(r.next()))
        }
    }
}

struct Case {
    a: [f64; 9],
    b: [f64; 9],
    s: [f64; 6],
}

const ROTATE_DEG: u32 = 18;

fn generate(seed: u32, member: u32, index: u32) -> Case {
    let mut r = Rng(seed ^ (member + 1).wrapping_mul(0x27d4eb2d) ^ index.wrapping_mul(0x165667b1));
    r.next();
    let near_only = r.next() % 4 == 0;
    let mut c = Case { a: [0.0; 9], b: [0.0; 9], s: [0.0; 6] };
    for v in &mut c.a {
        *v = pick(&mut r, near_only);
    }
    for v in &mut c.b {
        *v = pick(&mut r, false);
    }
    for v in &mut c.s {
        *v = pick(&mut r, false);
    }
    if member == ROTATE_DEG && r.next() % 2 == 0 {
        c.s[0] = (f64::from(r.next() % 97) - 48.0) * 15.0;
    }
    c
}

/// The members in export.cpp's order, each as the crate offers it: the nine
/// entries afterwards, or its scalar results. A new member is one line here.
const MEMBERS: [(&str, fn(&Case) -> Vec<f64>); 21] = [
    ("new", |c| Transform::from_entries(c.a).entries().to_vec()),
    ("from", |c| Transform::from_rows(rows(&c.a)).entries().to_vec()),
    ("identity", |_| Transform::IDENTITY.entries().to_vec()),
    ("copy", |c| {
        let t = Transform::from_entries(c.a);
        let u = t;
        u.entries().to_vec()
    }),
    ("translate", |c| t(c).then_translate(c.s[0], c.s[1]).entries().to_vec()),
    ("scale", |c| t(c).then_scale(c.s[0], c.s[1]).entries().to_vec()),
    ("rotate", |c| t(c).then_rotate(c.s[0]).entries().to_vec()),
    ("xShear", |c| t(c).then_shear_x(c.s[0]).entries().to_vec()),
    ("yShear", |c| t(c).then_shear_y(c.s[0]).entries().to_vec()),
    ("affine", |c| {
        let s = c.s;
        t(c).then_affine(s[0], s[1], s[2], s[3], s[4], s[5]).entries().to_vec()
    }),
    ("mult", |c| (t(c) * Transform::from_entries(c.b)).entries().to_vec()),
    ("multSelf", |c| (t(c) * t(c)).entries().to_vec()),
    ("invert", |c| t(c).inverse().unwrap_or_else(|| t(c)).entries().to_vec()),
    ("determinant", |c| vec![t(c).determinant()]),
    ("transformPoint", |c| t(c).transform_point([c.s[0], c.s[1]]).to_vec()),
    ("isDiagonal", |c| vec![f64::from(u8::from(t(c).is_diagonal()))]),
    ("isIdentity", |c| vec![f64::from(u8::from(t(c).is_identity()))]),
    ("isUnitLinear", |c| vec![f64::from(u8::from(t(c).is_unit_linear()))]),
    ("rotateDeg", |c| t(c).then_rotate_deg(c.s[0]).entries().to_vec()),
    ("mapPoints", |c| {
        let s = c.s;
        let mut out = [[0.0; 2]; 3];
        t(c).map_points(&[[s[0], s[1]], [s[2], s[3]], [s[4], s[5]]], &mut out).unwrap();
        out.iter().flatten().copied().collect()
    }),
    ("mapPointsXy", |c| {
        let s = c.s;
        let (mut ox, mut oy) = ([0.0; 3], [0.0; 3]);
        t(c).map_points_xy(&[s[0], s[2], s[4]], &[s[1], s[3], s[5]], &mut ox, &mut oy).unwrap();
        vec![ox[0], oy[0], ox[1], oy[1], ox[2], oy[2]]
    }),
];

fn t(c: &Case) -> Transform {
    Transform::from_entries(c.a)
}

fn rows(a: &[f64; 9]) -> [[f64; 3]; 3] {
    [[a[0], a[1], a[2]], [a[3], a[4], a[5]], [a[6], a[7], a[8]]]
}

/// export.cpp's Digest of the results, any NaN as the one quiet NaN.
struct Digest(u32, u32);

impl Digest {
    fn add(&mut self, v: f64) {
        let bits = if v.is_nan() { 0x7ff8000000000000 } else { v.to_bits() };
        for word in [(bits >> 32) as u32, bits as u32] {
            self.0 = (self.0 ^ word).wrapping_mul(0x01000193);
            self.1 = ((self.1 ^ word).wrapping_mul(0x5bd1e995)) ^ (self.1 >> 13);
        }
    }
}

#[test]
fn seeded_digests_in_every_mode() {
    let lines = read("digests.txt");
    let header = &lines[0].words;
    assert_eq!((header[0].as_str(), header[2].as_str()), ("seed", "cases"), "digests.txt: no seed line");
    let seed: u32 = header[1].parse().unwrap();
    let cases: u32 = header[3].parse().unwrap();
    let mut mismatches = Vec::new();
    let mut compared = 0;
    for line in lines.iter().filter(|l| l.kind() == "digest") {
        let (mode_name, name, want) = (&line.words[1], &line.words[2], &line.words[3]);
        let mode = MODE_NAMES.iter().position(|m| m == mode_name).expect("a mode of MODE_NAMES");
        let index = match MEMBERS.iter().position(|(n, _)| n == name) {
            Some(index) => index,
            None => {
                mismatches.push(format!("{mode_name} {name}: no binding of this member in MEMBERS"));
                continue;
            }
        };
        let run = MEMBERS[index].1;
        let mut d = Digest(0x811c9dc5, 0x9747b28c);
        for i in 0..cases {
            let c = generate(seed, index as u32, i);
            for v in in_mode(mode, || run(&c)) {
                d.add(v);
            }
        }
        let got = format!("{:08x}{:08x}", d.0, d.1);
        if &got != want {
            mismatches.push(format!(
                "{mode_name} {name}: digest {got}, want {want}; the native results of a case: \
                 mivolane-cases-export results {seed} {mode_name} {name} FROM N"
            ));
        }
        compared += 1;
    }
    assert!(mismatches.is_empty(), "{} of {compared} digests differ:\n{}", mismatches.len(), mismatches.join("\n"));
    assert_eq!(compared, 4 * MEMBERS.len(), "digests.txt: every member in every mode");
}
