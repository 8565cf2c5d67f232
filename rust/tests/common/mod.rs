//! What the suites share: the committed case tables and digests of
//! tests/cases/, and the rounding mode, set through the C runtime.
#![allow(dead_code)]
use std::os::raw::c_int;
use std::path::PathBuf;

/// A line of a committed table: its words, doubles as their bits.
pub struct Line {
    pub words: Vec<String>,
}

impl Line {
    pub fn kind(&self) -> &str {
        &self.words[0]
    }
}

/// Reads the words of a table's lines one after another.
pub struct Reader<'a> {
    words: &'a [String],
    next: usize,
}

impl<'a> Reader<'a> {
    pub fn new(line: &'a Line) -> Reader<'a> {
        Reader { words: &line.words, next: 1 }
    }
    pub fn word(&mut self) -> &'a str {
        let w = &self.words[self.next];
        self.next += 1;
        w
    }
    pub fn bits(&mut self) -> u64 {
        let w = self.word();
        u64::from_str_radix(w, 16).unwrap_or_else(|_| panic!("not 16 hex digits: {w}"))
    }
    pub fn double(&mut self) -> f64 {
        f64::from_bits(self.bits())
    }
    pub fn doubles<const N: usize>(&mut self) -> [f64; N] {
        let mut v = [0.0; N];
        for d in &mut v {
            *d = self.double();
        }
        v
    }
    pub fn int(&mut self) -> usize {
        let w = self.word();
        w.parse().unwrap_or_else(|_| panic!("not a count: {w}"))
    }
    /// The rest of the line: a case's name.
    pub fn rest(&mut self) -> String {
        let name = self.words[self.next..].join(" ");
        self.next = self.words.len();
        name
    }
}

/// The lines of tests/cases/NAME, comments left out.
pub fn read(name: &str) -> Vec<Line> {
    let path = PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("../tests/cases").join(name);
    let text = std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("cannot read {}: {e}", path.display()));
    text.lines()
        .filter(|l| !l.is_empty() && !l.starts_with('#'))
        .map(|l| Line { words: l.split(' ').map(str::to_string).collect() })
        .collect()
}

/// Computed results: bit for bit, except that any NaN matches any NaN.
pub fn same(got: f64, want: f64) -> bool {
    if want.is_nan() {
        got.is_nan()
    } else {
        got.to_bits() == want.to_bits()
    }
}

/// A value and its bits, for a report.
pub fn show(v: f64) -> String {
    format!("{v:e} ({:016x})", v.to_bits())
}

extern "C" {
    fn fesetround(mode: c_int) -> c_int;
}

/// The four modes, in the tables' order, by name and as <fenv.h> has them.
#[cfg(any(target_arch = "x86_64", target_arch = "x86"))]
const MODES: [c_int; 4] = [0, 0x800, 0x400, 0xc00];
#[cfg(target_arch = "aarch64")]
const MODES: [c_int; 4] = [0, 0x400000, 0x800000, 0xc00000];
#[cfg(not(any(target_arch = "x86_64", target_arch = "x86", target_arch = "aarch64")))]
compile_error!("tests/common/mod.rs: add this target's <fenv.h> rounding-mode values to MODES");
pub const MODE_NAMES: [&str; 4] = ["nearest", "upward", "downward", "towardzero"];

/// Runs f in mode 0 .. 3 (to nearest, upward, downward, toward zero), then
/// returns to nearest.
pub fn in_mode<T>(mode: usize, f: impl FnOnce() -> T) -> T {
    // SAFETY: fesetround changes only the thread's rounding mode.
    assert_eq!(unsafe { fesetround(MODES[mode]) }, 0, "fesetround({})", MODE_NAMES[mode]);
    let result = f();
    unsafe { fesetround(MODES[0]) };
    result
}
