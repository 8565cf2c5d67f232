//! Raw declarations of MivolaneC, the C interface of Mivolane
//! (`mivolane/mivolane.h`): one `extern "C"` item per function, as the
//! header declares it. The safe API is the crate `mivolane`.
//!
//! Linking: the build script finds `libMivolaneC` through `MIVOLANEC_LIB_DIR`,
//! then `pkg-config mivolane-c`, then by building it from the source tree
//! with CMake, and prints which it did.
#![allow(non_camel_case_types)]

use std::os::raw::{c_char, c_int};

/// Nine doubles, row by row: `m[r][c]` is row `r`, column `c`. A point
/// (x, y) is the column (x, y, 1).
#[repr(C)]
#[derive(Clone, Copy)]
pub struct mivolane_matrix {
    pub m: [[f64; 3]; 3],
}

/// `mivolane_decompose`'s parts of M = T . R . S . K, the shear acting
/// first: the translation, the angle in degrees, the scale and the shear
/// x += k y. Since MivolaneC 1.2.
#[repr(C)]
#[derive(Clone, Copy, Debug, PartialEq)]
pub struct mivolane_parts {
    pub tx: f64,
    pub ty: f64,
    pub angle: f64,
    pub sx: f64,
    pub sy: f64,
    pub k: f64,
}

// A function added to MivolaneC is one more line here (with the header's
// "Since MivolaneC 1.x" in its comment).
extern "C" {
    pub fn mivolane_identity(t: *mut mivolane_matrix);
    #[allow(clippy::too_many_arguments)]
    pub fn mivolane_set(
        t: *mut mivolane_matrix,
        m00: f64,
        m01: f64,
        m02: f64,
        m10: f64,
        m11: f64,
        m12: f64,
        m20: f64,
        m21: f64,
        m22: f64,
    );
    pub fn mivolane_set_rows(t: *mut mivolane_matrix, rows: *mut [f64; 3]);
    pub fn mivolane_copy(to: *mut mivolane_matrix, from: *const mivolane_matrix);

    pub fn mivolane_translate(t: *mut mivolane_matrix, tx: f64, ty: f64);
    pub fn mivolane_scale(t: *mut mivolane_matrix, sx: f64, sy: f64);
    pub fn mivolane_rotate(t: *mut mivolane_matrix, radians: f64);
    /// Since MivolaneC 1.1.
    pub fn mivolane_rotate_deg(t: *mut mivolane_matrix, degrees: f64);
    pub fn mivolane_xshear(t: *mut mivolane_matrix, h: f64);
    pub fn mivolane_yshear(t: *mut mivolane_matrix, h: f64);
    pub fn mivolane_affine(t: *mut mivolane_matrix, a: f64, b: f64, c: f64, d: f64, e: f64, f: f64);
    pub fn mivolane_mult(t: *mut mivolane_matrix, b: *const mivolane_matrix);

    pub fn mivolane_determinant(t: *const mivolane_matrix) -> f64;
    pub fn mivolane_invert(t: *mut mivolane_matrix);
    pub fn mivolane_transform_point(t: *const mivolane_matrix, x: f64, y: f64, px: *mut f64, py: *mut f64);

    pub fn mivolane_is_diagonal(t: *const mivolane_matrix) -> c_int;
    pub fn mivolane_is_identity(t: *const mivolane_matrix) -> c_int;
    pub fn mivolane_is_unit_linear(t: *const mivolane_matrix) -> c_int;

    pub fn mivolane_map_points(t: *const mivolane_matrix, xy: *const f64, out: *mut f64, n: usize);
    pub fn mivolane_map_points_xy(
        t: *const mivolane_matrix,
        x: *const f64,
        y: *const f64,
        ox: *mut f64,
        oy: *mut f64,
        n: usize,
    );

    pub fn mivolane_kernel() -> *const c_char;

    /// Since MivolaneC 1.2.
    pub fn mivolane_atan2(y: f64, x: f64) -> f64;
    /// Since MivolaneC 1.2.
    pub fn mivolane_atan2_deg(y: f64, x: f64) -> f64;
    /// Since MivolaneC 1.2.
    pub fn mivolane_decompose(t: *const mivolane_matrix, parts: *mut mivolane_parts) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_singular_values(t: *const mivolane_matrix, largest: *mut f64, smallest: *mut f64) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_polar_angle(t: *const mivolane_matrix, angle: *mut f64) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_compose(parts: *const mivolane_parts, t: *mut mivolane_matrix);
    /// Since MivolaneC 1.2.
    pub fn mivolane_interpolate(
        a: *const mivolane_matrix,
        b: *const mivolane_matrix,
        t: f64,
        turns: c_int,
        out: *mut mivolane_matrix,
    ) -> c_int;

    /// Since MivolaneC 1.2.
    pub fn mivolane_transform_point_cr(t: *const mivolane_matrix, x: f64, y: f64, px: *mut f64, py: *mut f64);
    /// Since MivolaneC 1.2.
    pub fn mivolane_map_points_cr(t: *const mivolane_matrix, xy: *const f64, out: *mut f64, n: usize);
    /// Since MivolaneC 1.2.
    pub fn mivolane_map_points_xy_cr(
        t: *const mivolane_matrix,
        x: *const f64,
        y: *const f64,
        ox: *mut f64,
        oy: *mut f64,
        n: usize,
    );
    /// Since MivolaneC 1.2.
    pub fn mivolane_inverse_point_cr(t: *const mivolane_matrix, x: f64, y: f64, px: *mut f64, py: *mut f64) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_inverse_points_cr(t: *const mivolane_matrix, xy: *const f64, out: *mut f64, n: usize) -> usize;
    /// Since MivolaneC 1.2.
    pub fn mivolane_determinant_sign(t: *const mivolane_matrix) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_is_affine(t: *const mivolane_matrix) -> c_int;

    /// Since MivolaneC 1.2.
    pub fn mivolane_fit_affine(src: *const f64, dst: *const f64, out: *mut mivolane_matrix) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_fit_projective(src: *const f64, dst: *const f64, out: *mut mivolane_matrix) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_fit_rect(src: *const f64, dst: *const f64, fit: c_int, out: *mut mivolane_matrix) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_fit_affine_lsq(
        n: usize,
        src: *const f64,
        dst: *const f64,
        out: *mut mivolane_matrix,
        rms: *mut f64,
    ) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_fit_similarity_lsq(
        n: usize,
        src: *const f64,
        dst: *const f64,
        out: *mut mivolane_matrix,
        rms: *mut f64,
    ) -> c_int;
    /// Since MivolaneC 1.2.
    pub fn mivolane_map_rect(t: *const mivolane_matrix, rect: *const f64, out: *mut f64) -> c_int;
}

/// `mivolane_fit_rect`'s fits (Skia's setRectToRect). Since MivolaneC 1.2.
pub const MIVOLANE_FIT_FILL: c_int = 0;
pub const MIVOLANE_FIT_START: c_int = 1;
pub const MIVOLANE_FIT_CENTER: c_int = 2;
pub const MIVOLANE_FIT_END: c_int = 3;
/// `mivolane_map_rect`'s answers. Since MivolaneC 1.2.
pub const MIVOLANE_RECT_BOUNDED: c_int = 1;
pub const MIVOLANE_RECT_UNBOUNDED: c_int = 0;
pub const MIVOLANE_RECT_UNORDERED: c_int = -1;
/// `mivolane_determinant_sign`'s answer for a NaN or infinite entry. Since
/// MivolaneC 1.2.
pub const MIVOLANE_DETERMINANT_UNORDERED: c_int = 2;
