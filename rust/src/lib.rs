//! Bit-exact 3 x 3 homogeneous transforms of the plane.
//!
//! [`Transform`] is Mivolane's matrix, computed by MivolaneC: every result is
//! the same bits on every platform, build and rounding mode of the library,
//! which is what lockstep simulations, replays and rollback need. Sine and
//! cosine are correctly rounded; nothing is contracted into fused
//! multiply-adds.
//!
//! ```
//! use mivolane::Transform;
//!
//! // Turn by 90 degrees, then move right by 3: the step named last acts last.
//! let t = Transform::rotate_deg(90.0).then_translate(3.0, 0.0);
//! assert_eq!(t.transform_point([1.0, 0.0]), [3.0, 1.0]);
//!
//! // a * b applies b first.
//! assert_eq!(Transform::translate(3.0, 0.0) * Transform::rotate_deg(90.0), t);
//! ```
//!
//! Results follow the caller's floating-point rounding mode, as the C
//! library's do; Rust code runs to nearest unless it changes the mode itself.
use std::ffi::CStr;
use std::fmt;
use std::hash::{Hash, Hasher};
use std::ops::{Mul, MulAssign};

use mivolane_sys as sys;

/// A 3 x 3 matrix of `f64` acting on points (x, y) as the column (x, y, 1),
/// divided by the third component of the result.
///
/// Entries are row by row: `m[r][c]` is row `r`, column `c`, the layout of
/// MivolaneC's `mivolane_matrix` and C++'s `CTransMatrix3`. Equality and
/// hashing are by bits: `-0.0` differs from `0.0`, and a NaN equals a NaN of
/// the same bits, so `Transform` is `Eq` and may key a map or feed a
/// checksum of a simulation's state.
///
/// ```
/// use mivolane::Transform;
///
/// assert_eq!(Transform::default(), Transform::IDENTITY);
/// assert_ne!(Transform::scale(-0.0, 1.0), Transform::scale(0.0, 1.0));
/// ```
#[derive(Clone, Copy)]
#[repr(transparent)]
pub struct Transform(sys::mivolane_matrix);

/// How [`Transform::fit_rect`] fits one rectangle into another (Skia's
/// setRectToRect): `Fill` scales each axis by its own ratio; the others
/// scale both by the smaller one and put the axis with room to spare at the
/// destination's start, centre or end.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum RectFit {
    /// Each axis by its own ratio of sizes.
    Fill,
    /// Uniform, aligned at x0 or y0.
    Start,
    /// Uniform, centred.
    Center,
    /// Uniform, aligned at x1 or y1.
    End,
}

/// The parts of a transform M = T . R . S . K, the shear acting first:
/// K = [[1, k], [0, 1]], then the scale S = diag(sx, sy), the rotation R by
/// `angle` degrees and the translation T by (tx, ty). With c0 and c1 the
/// columns of the linear part, sx = |c0|, angle = atan2(m10, m00) in
/// degrees, k = (c0 . c1) / sx^2 and sy = det / sx: a reflection has sy < 0.
///
/// ```
/// use mivolane::{Parts, Transform};
///
/// let t = Transform::from_entries([1.0, 2.0, 5.0, 0.0, -1.0, 7.0, 0.0, 0.0, 1.0]);
/// let p = t.decompose().unwrap();
/// assert_eq!(p, Parts { tx: 5.0, ty: 7.0, angle: 0.0, sx: 1.0, sy: -1.0, k: 2.0 });
/// // Edit one part and build the matrix again.
/// let turned = Transform::compose(Parts { angle: 90.0, ..p });
/// assert_eq!(turned, Transform::from_entries([0.0, 1.0, 5.0, 1.0, 2.0, 7.0, 0.0, 0.0, 1.0]));
/// ```
///
/// Equality and hashing are by bits, as [`Transform`]'s: `-0.0` differs
/// from `0.0`.
#[derive(Clone, Copy, Debug)]
pub struct Parts {
    /// The translation along x (m02, moved).
    pub tx: f64,
    /// The translation along y (m12, moved).
    pub ty: f64,
    /// The rotation in degrees, in [-180, 180].
    pub angle: f64,
    /// The scale along x, |column 0| (never negative).
    pub sx: f64,
    /// The scale along y, det / sx (negative for a reflection).
    pub sy: f64,
    /// The shear x += k y, acting first.
    pub k: f64,
}

/// The lengths of a batch mapping's slices do not agree.
///
/// ```
/// use mivolane::Transform;
///
/// let mut out = [[0.0; 2]; 1];
/// let err = Transform::IDENTITY.map_points(&[[1.0, 2.0], [3.0, 4.0]], &mut out).unwrap_err();
/// assert_eq!(err.to_string(), "output has 1 points, input 2");
/// ```
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct LengthError {
    /// The slice whose length differs: "output", "y", "ox" or "oy".
    pub what: &'static str,
    /// Its length.
    pub found: usize,
    /// The length of the input (`x` for the planar forms).
    pub expected: usize,
}

impl fmt::Display for LengthError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{} has {} points, input {}", self.what, self.found, self.expected)
    }
}

impl std::error::Error for LengthError {}

fn check(what: &'static str, found: usize, expected: usize) -> Result<(), LengthError> {
    if found == expected {
        Ok(())
    } else {
        Err(LengthError { what, found, expected })
    }
}

impl Transform {
    /// The identity.
    pub const IDENTITY: Transform =
        Transform(sys::mivolane_matrix { m: [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]] });

    /// The matrix of nine entries, row by row. Every entry is moved, never
    /// computed: signed zeros and NaN payloads survive.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::from_entries([2.0, 0.0, 5.0, 0.0, 3.0, 7.0, 0.0, 0.0, 1.0]);
    /// assert_eq!(t.transform_point([1.0, 1.0]), [7.0, 10.0]);
    /// assert_eq!(t.entries()[2], 5.0);
    /// ```
    pub fn from_entries(e: [f64; 9]) -> Transform {
        let mut t = Transform::IDENTITY;
        // SAFETY: t is a valid matrix to write.
        unsafe { sys::mivolane_set(&mut t.0, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]) };
        t
    }

    /// The matrix of three rows.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let rows = [[1.0, 0.0, 4.0], [0.0, 1.0, -2.0], [0.0, 0.0, 1.0]];
    /// assert_eq!(Transform::from_rows(rows), Transform::translate(4.0, -2.0));
    /// assert_eq!(Transform::from_rows(rows).rows(), rows);
    /// ```
    pub fn from_rows(rows: [[f64; 3]; 3]) -> Transform {
        let mut rows = rows;
        let mut t = Transform::IDENTITY;
        // SAFETY: rows holds three rows of three; the call only reads them.
        unsafe { sys::mivolane_set_rows(&mut t.0, rows.as_mut_ptr()) };
        t
    }

    /// The nine entries, row by row.
    pub fn entries(&self) -> [f64; 9] {
        let m = &self.0.m;
        [m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]]
    }

    /// The three rows.
    pub fn rows(&self) -> [[f64; 3]; 3] {
        self.0.m
    }

    /// The transform of a raw matrix, its bits moved.
    pub fn from_raw(m: sys::mivolane_matrix) -> Transform {
        Transform(m)
    }

    /// The raw matrix, for calls into `mivolane-sys`.
    pub fn as_raw(&self) -> &sys::mivolane_matrix {
        &self.0
    }

    /// A step applied to a copy: M <- E . M.
    fn step(mut self, f: impl FnOnce(*mut sys::mivolane_matrix)) -> Transform {
        f(&mut self.0);
        self
    }

    /// The translation by (tx, ty).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// assert_eq!(Transform::translate(1.0, 2.0).transform_point([3.0, 4.0]), [4.0, 6.0]);
    /// ```
    pub fn translate(tx: f64, ty: f64) -> Transform {
        Transform::IDENTITY.then_translate(tx, ty)
    }

    /// The scaling by sx along x and sy along y.
    pub fn scale(sx: f64, sy: f64) -> Transform {
        Transform::IDENTITY.then_scale(sx, sy)
    }

    /// The rotation by `radians`: a positive angle turns the x axis toward
    /// the y axis. Sine and cosine are correctly rounded.
    pub fn rotate(radians: f64) -> Transform {
        Transform::IDENTITY.then_rotate(radians)
    }

    /// The rotation by `degrees`, with the sine and cosine of the exact angle
    /// (no rounded product by pi / 180): a multiple of 90 gives entries
    /// exactly 0 and +-1.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// assert_eq!(Transform::rotate_deg(90.0).transform_point([1.0, 0.0]), [0.0, 1.0]);
    /// assert_eq!(Transform::rotate_deg(30.0).entries()[3], 0.5);
    /// ```
    pub fn rotate_deg(degrees: f64) -> Transform {
        Transform::IDENTITY.then_rotate_deg(degrees)
    }

    /// The shear x' = x + h y.
    pub fn shear_x(h: f64) -> Transform {
        Transform::IDENTITY.then_shear_x(h)
    }

    /// The shear y' = y + h x.
    pub fn shear_y(h: f64) -> Transform {
        Transform::IDENTITY.then_shear_y(h)
    }

    /// The affine map x' = a x + c y + e, y' = b x + d y + f (the order of
    /// kurbo's and of SVG's coefficients).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::affine(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    /// assert_eq!(t.transform_point([1.0, 0.0]), [6.0, 8.0]);
    /// ```
    pub fn affine(a: f64, b: f64, c: f64, d: f64, e: f64, f: f64) -> Transform {
        Transform::IDENTITY.then_affine(a, b, c, d, e, f)
    }

    /// Then translate: the translation acts after `self` (M <- E . M).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::scale(2.0, 2.0).then_translate(3.0, 4.0);
    /// assert_eq!(t.transform_point([1.0, 1.0]), [5.0, 6.0]);
    /// ```
    pub fn then_translate(self, tx: f64, ty: f64) -> Transform {
        // SAFETY: each step writes only the matrix it is given.
        self.step(|t| unsafe { sys::mivolane_translate(t, tx, ty) })
    }

    /// Then scale by (sx, sy).
    pub fn then_scale(self, sx: f64, sy: f64) -> Transform {
        self.step(|t| unsafe { sys::mivolane_scale(t, sx, sy) })
    }

    /// Then rotate by `radians`.
    pub fn then_rotate(self, radians: f64) -> Transform {
        self.step(|t| unsafe { sys::mivolane_rotate(t, radians) })
    }

    /// Then rotate by `degrees` (see [`Transform::rotate_deg`]).
    pub fn then_rotate_deg(self, degrees: f64) -> Transform {
        self.step(|t| unsafe { sys::mivolane_rotate_deg(t, degrees) })
    }

    /// Then shear x' = x + h y.
    pub fn then_shear_x(self, h: f64) -> Transform {
        self.step(|t| unsafe { sys::mivolane_xshear(t, h) })
    }

    /// Then shear y' = y + h x.
    pub fn then_shear_y(self, h: f64) -> Transform {
        self.step(|t| unsafe { sys::mivolane_yshear(t, h) })
    }

    /// Then the affine map of [`Transform::affine`].
    pub fn then_affine(self, a: f64, b: f64, c: f64, d: f64, e: f64, f: f64) -> Transform {
        self.step(|t| unsafe { sys::mivolane_affine(t, a, b, c, d, e, f) })
    }

    /// First translate: the translation acts before `self` (M <- M . E).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::scale(2.0, 2.0).pre_translate(3.0, 4.0);
    /// assert_eq!(t.transform_point([1.0, 1.0]), [8.0, 10.0]);
    /// ```
    pub fn pre_translate(self, tx: f64, ty: f64) -> Transform {
        self * Transform::translate(tx, ty)
    }

    /// First scale by (sx, sy).
    pub fn pre_scale(self, sx: f64, sy: f64) -> Transform {
        self * Transform::scale(sx, sy)
    }

    /// First rotate by `radians`.
    pub fn pre_rotate(self, radians: f64) -> Transform {
        self * Transform::rotate(radians)
    }

    /// First rotate by `degrees`.
    pub fn pre_rotate_deg(self, degrees: f64) -> Transform {
        self * Transform::rotate_deg(degrees)
    }

    /// First shear x' = x + h y.
    pub fn pre_shear_x(self, h: f64) -> Transform {
        self * Transform::shear_x(h)
    }

    /// First shear y' = y + h x.
    pub fn pre_shear_y(self, h: f64) -> Transform {
        self * Transform::shear_y(h)
    }

    /// First the affine map of [`Transform::affine`].
    pub fn pre_affine(self, a: f64, b: f64, c: f64, d: f64, e: f64, f: f64) -> Transform {
        self * Transform::affine(a, b, c, d, e, f)
    }

    /// The determinant, expanded along column 0.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// assert_eq!(Transform::scale(2.0, 3.0).determinant(), 6.0);
    /// ```
    pub fn determinant(&self) -> f64 {
        // SAFETY: the call only reads the matrix.
        unsafe { sys::mivolane_determinant(&self.0) }
    }

    /// The inverse, or `None` when the determinant is zero or NaN.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::translate(3.0, 4.0);
    /// assert_eq!(t.inverse().map(|i| i.transform_point([3.0, 4.0])), Some([0.0, 0.0]));
    /// assert_eq!(Transform::scale(0.0, 1.0).inverse(), None);
    /// assert_eq!(Transform::translate(f64::NAN, 0.0).then_scale(1.0, f64::INFINITY).inverse(), None);
    /// ```
    pub fn inverse(&self) -> Option<Transform> {
        let det = self.determinant();
        if det == 0.0 || det.is_nan() {
            return None;
        }
        // SAFETY: the copy is a valid matrix to write.
        Some(self.step(|t| unsafe { sys::mivolane_invert(t) }))
    }

    /// The affine map of three points onto three, each coefficient the exact
    /// solution rounded once in the current mode; `None` where the source
    /// points are collinear (or a coordinate is NaN or infinite).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::fit_affine([[0.0, 0.0], [1.0, 0.0], [0.0, 1.0]], [[2.0, 3.0], [4.0, 3.0], [2.0, 7.0]]);
    /// assert_eq!(t, Some(Transform::affine(2.0, 0.0, 0.0, 4.0, 2.0, 3.0)));
    /// assert_eq!(Transform::fit_affine([[0.0, 0.0], [1.0, 1.0], [2.0, 2.0]], [[0.0, 0.0]; 3]), None);
    /// ```
    pub fn fit_affine(src: [[f64; 2]; 3], dst: [[f64; 2]; 3]) -> Option<Transform> {
        // SAFETY: each array is six doubles; out is a valid matrix to write.
        Transform::fitted(|out| unsafe { sys::mivolane_fit_affine(src.as_ptr().cast(), dst.as_ptr().cast(), out) })
    }

    /// The projective map of a quad onto a quad, corner i onto corner i,
    /// with m22 = 1; `None` where three corners of either are collinear or
    /// the exact map has m22 = 0.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let m = Transform::from_entries([2.0, 1.0, -3.0, 0.0, 3.0, 1.0, 1.0, 0.0, 1.0]);
    /// let src = [[0.0, 0.0], [1.0, 0.0], [1.0, 2.0], [3.0, 5.0]];
    /// let dst = src.map(|p| m.transform_point(p));
    /// assert_eq!(Transform::fit_projective(src, dst), Some(m));
    /// ```
    pub fn fit_projective(src: [[f64; 2]; 4], dst: [[f64; 2]; 4]) -> Option<Transform> {
        // SAFETY: each array is eight doubles; out is a valid matrix to write.
        Transform::fitted(|out| unsafe { sys::mivolane_fit_projective(src.as_ptr().cast(), dst.as_ptr().cast(), out) })
    }

    /// The scale and translation that fit the rectangle `src` (x0, y0, x1,
    /// y1) into `dst`, as Skia's setRectToRect; `None` where `src` is empty or
    /// `dst` inverted.
    ///
    /// ```
    /// use mivolane::{RectFit, Transform};
    ///
    /// let t = Transform::fit_rect([0.0, 0.0, 2.0, 1.0], [10.0, 10.0, 14.0, 14.0], RectFit::Center);
    /// assert_eq!(t, Some(Transform::scale(2.0, 2.0).then_translate(10.0, 11.0)));
    /// ```
    pub fn fit_rect(src: [f64; 4], dst: [f64; 4], fit: RectFit) -> Option<Transform> {
        let fit = match fit {
            RectFit::Fill => sys::MIVOLANE_FIT_FILL,
            RectFit::Start => sys::MIVOLANE_FIT_START,
            RectFit::Center => sys::MIVOLANE_FIT_CENTER,
            RectFit::End => sys::MIVOLANE_FIT_END,
        };
        // SAFETY: each array is four doubles; out is a valid matrix to write.
        Transform::fitted(|out| unsafe { sys::mivolane_fit_rect(src.as_ptr().cast(), dst.as_ptr().cast(), fit, out) })
    }

    /// The least-squares affine map of the pairs `src[i]` to `dst[i]` and an
    /// upper bound (rounded up) on the RMS of its residuals: exact sums, an
    /// exact solve, each coefficient rounded once. `Ok(None)` where the
    /// source points are all collinear (fewer than 3 included).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let src = [[0.0, 0.0], [0.0, 0.0], [1.0, 0.0], [1.0, 0.0], [0.0, 1.0], [0.0, 1.0]];
    /// let dst = [[1.0, 1.0], [-1.0, -1.0], [3.0, 1.0], [1.0, -1.0], [1.0, 3.0], [-1.0, 1.0]];
    /// let (t, rms) = Transform::fit_affine_lsq(&src, &dst)?.unwrap();
    /// assert_eq!((t, rms), (Transform::scale(2.0, 2.0), std::f64::consts::SQRT_2));
    /// # Ok::<(), mivolane::LengthError>(())
    /// ```
    pub fn fit_affine_lsq(src: &[[f64; 2]], dst: &[[f64; 2]]) -> Result<Option<(Transform, f64)>, LengthError> {
        Transform::fitted_lsq(src, dst, sys::mivolane_fit_affine_lsq)
    }

    /// The least-squares rotation, uniform scale and translation, as
    /// [`Transform::fit_affine_lsq`]; `Ok(None)` where the source points all
    /// coincide (fewer than 2 included).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let (t, rms) = Transform::fit_similarity_lsq(&[[0.0, 0.0], [1.0, 0.0]], &[[5.0, 5.0], [5.0, 7.0]])?.unwrap();
    /// assert_eq!((t, rms), (Transform::rotate_deg(90.0).then_scale(2.0, 2.0).then_translate(5.0, 5.0), 0.0));
    /// # Ok::<(), mivolane::LengthError>(())
    /// ```
    pub fn fit_similarity_lsq(src: &[[f64; 2]], dst: &[[f64; 2]]) -> Result<Option<(Transform, f64)>, LengthError> {
        Transform::fitted_lsq(src, dst, sys::mivolane_fit_similarity_lsq)
    }

    fn fitted(f: impl FnOnce(*mut sys::mivolane_matrix) -> std::os::raw::c_int) -> Option<Transform> {
        let mut t = Transform::IDENTITY;
        if f(&mut t.0) == 1 {
            Some(t)
        } else {
            None
        }
    }

    fn fitted_lsq(
        src: &[[f64; 2]],
        dst: &[[f64; 2]],
        f: unsafe extern "C" fn(
            usize,
            *const f64,
            *const f64,
            *mut sys::mivolane_matrix,
            *mut f64,
        ) -> std::os::raw::c_int,
    ) -> Result<Option<(Transform, f64)>, LengthError> {
        check("dst", dst.len(), src.len())?;
        let mut rms = 0.0;
        // SAFETY: both slices hold src.len() pairs; out and rms are valid to write.
        let t =
            Transform::fitted(|out| unsafe { f(src.len(), src.as_ptr().cast(), dst.as_ptr().cast(), out, &mut rms) });
        Ok(t.map(|t| (t, rms)))
    }

    /// The smallest box `[xmin, ymin, xmax, ymax]` of doubles that holds the
    /// exact image of the rectangle `rect` (x0, y0, x1, y1, corners in either
    /// order), rounded outward whatever the mode; `None` where the image is
    /// unbounded (the rectangle meets the line w = 0, or is infinite) or a
    /// coordinate or entry is NaN.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::affine(0.1, 0.0, 0.2, 1.0, 0.0, 0.0);
    /// let b = t.map_rect([1.0, 1.0, 2.0, 2.0]).unwrap();
    /// assert!(b[0] < 0.1 + 0.2); // the rounded corner lies above the exact image's edge
    /// assert_eq!(Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, -0.5]).map_rect([0.0, 0.0, 1.0, 1.0]), None);
    /// ```
    pub fn map_rect(&self, rect: [f64; 4]) -> Option<[f64; 4]> {
        let mut out = [0.0; 4];
        // SAFETY: the call reads the matrix and rect and writes four doubles.
        let r = unsafe { sys::mivolane_map_rect(&self.0, rect.as_ptr(), out.as_mut_ptr()) };
        if r == sys::MIVOLANE_RECT_BOUNDED {
            Some(out)
        } else {
            None
        }
    }

    /// The parts of M = T . R . S . K (see [`Parts`]), each the exact value
    /// for the exact matrix rounded once in the current mode (the angle
    /// exactly as [`atan2_deg`]`(m10, m00)`); `None` where the last row is not
    /// exactly (0, 0, 1) (a projective matrix) or an entry is NaN or
    /// infinite. Where column 0 is zero, sx = k = 0 and the angle turns y
    /// onto column 1.
    ///
    /// ```
    /// use mivolane::{Parts, Transform};
    ///
    /// let p = Transform::from_entries([1.0, -1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0]).decompose();
    /// let r2 = std::f64::consts::SQRT_2;
    /// assert_eq!(p, Some(Parts { tx: 0.0, ty: 0.0, angle: 45.0, sx: r2, sy: r2, k: 0.0 }));
    /// assert_eq!(Transform::from_entries([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1e-300, 1.0]).decompose(), None);
    /// ```
    pub fn decompose(&self) -> Option<Parts> {
        let mut p = sys::mivolane_parts { tx: 0.0, ty: 0.0, angle: 0.0, sx: 0.0, sy: 0.0, k: 0.0 };
        // SAFETY: the call reads the matrix and writes the six parts.
        if unsafe { sys::mivolane_decompose(&self.0, &mut p) } != 1 {
            return None;
        }
        Some(Parts { tx: p.tx, ty: p.ty, angle: p.angle, sx: p.sx, sy: p.sy, k: p.k })
    }

    /// The singular values of the linear part, `(largest, smallest)`: its
    /// largest and smallest stretch |L v| over unit vectors v, each the exact
    /// value for the exact matrix rounded once in the current mode, so that
    /// largest * smallest = |det| and smallest is 0 exactly where det is.
    /// `None` where [`Transform::decompose`] refuses the matrix.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let shear = Transform::shear_x(1.0);
    /// assert_eq!(shear.singular_values(), Some((1.618033988749895, 0.6180339887498949))); // the golden ratio
    /// // The eccentricity of the affine package's users.
    /// let (big, small) = shear.singular_values().unwrap();
    /// assert_eq!((1.0 - (small / big).powi(2)).sqrt(), 0.9241763718304448);
    /// ```
    pub fn singular_values(&self) -> Option<(f64, f64)> {
        let (mut largest, mut smallest) = (0.0, 0.0);
        // SAFETY: the call reads the matrix and writes the two locals.
        if unsafe { sys::mivolane_singular_values(&self.0, &mut largest, &mut smallest) } != 1 {
            return None;
        }
        Some((largest, smallest))
    }

    /// The rotation of the polar form L = R . P (P symmetric with no
    /// negative eigenvalue) in degrees, in [-180, 180]: atan2(m10 - m01,
    /// m00 + m11) of the exact sums, rounded once. `None` for a reflection
    /// (det < 0: its orthogonal factor is no rotation) and where
    /// [`Transform::decompose`] refuses the matrix.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// assert_eq!(Transform::shear_x(1.0).polar_angle(), Some(-26.56505117707799)); // atan2(-1, 2)
    /// assert_eq!(Transform::scale(2.0, 3.0).then_rotate_deg(90.0).polar_angle(), Some(90.0));
    /// assert_eq!(Transform::scale(1.0, -1.0).polar_angle(), None);
    /// ```
    pub fn polar_angle(&self) -> Option<f64> {
        let mut angle = 0.0;
        // SAFETY: the call reads the matrix and writes the local.
        if unsafe { sys::mivolane_polar_angle(&self.0, &mut angle) } != 1 {
            return None;
        }
        Some(angle)
    }

    /// The matrix of the parts, built with the library's own steps:
    /// `shear_x(k)`, then scale by (sx, sy), then `rotate_deg(angle)`; tx and
    /// ty are moved into m02 and m12. Where the parts are exact (quarter
    /// turns, power-of-two scales, integer offsets, no shear) composing a
    /// decomposition gives the matrix back exactly.
    ///
    /// ```
    /// use mivolane::{Parts, Transform};
    ///
    /// let t = Transform::compose(Parts { tx: 3.0, ty: -4.0, angle: 90.0, sx: 2.0, sy: 0.5, k: 0.0 });
    /// assert_eq!(t.transform_point([1.0, 0.0]), [3.0, -2.0]);
    /// assert_eq!(Transform::compose(t.decompose().unwrap()), t);
    /// ```
    pub fn compose(parts: Parts) -> Transform {
        let p = sys::mivolane_parts {
            tx: parts.tx,
            ty: parts.ty,
            angle: parts.angle,
            sx: parts.sx,
            sy: parts.sy,
            k: parts.k,
        };
        let mut t = Transform::IDENTITY;
        // SAFETY: the call reads the parts and writes the matrix.
        unsafe { sys::mivolane_compose(&p, &mut t.0) };
        t
    }

    /// The transform a fraction `t` of the way from `self` to `b`: their
    /// parts blended as x (1 - t) + y t, the angle along the shorter arc (an
    /// exact half turn counterclockwise) plus `turns` whole turns, then
    /// composed as [`Transform::compose`] does. `t` = 0 and 1 give copies of
    /// `self` and `b`; `None` where either is projective or has a NaN or
    /// infinite entry, or `t` is not finite.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// // A quarter of the way to a quarter turn is the turn by exactly 22.5
    /// // degrees (blending the entries would give 18.43, and shrink).
    /// let quarter = Transform::rotate_deg(90.0);
    /// assert_eq!(Transform::IDENTITY.interpolate(quarter, 0.25, 0), Some(Transform::rotate_deg(22.5)));
    /// // One whole turn from the identity to itself: half way is the half turn.
    /// let half = Transform::IDENTITY.interpolate(Transform::IDENTITY, 0.5, 1).unwrap();
    /// assert_eq!(half.entries(), [-1.0, -0.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0]);
    /// assert_eq!(Transform::IDENTITY.interpolate(quarter, f64::NAN, 0), None);
    /// ```
    pub fn interpolate(&self, b: Transform, t: f64, turns: i32) -> Option<Transform> {
        let mut out = Transform::IDENTITY;
        // SAFETY: the call reads both matrices and writes out, a third.
        if unsafe { sys::mivolane_interpolate(&self.0, &b.0, t, turns, &mut out.0) } != 1 {
            return None;
        }
        Some(out)
    }

    /// The image of the point `[x, y]`. Where the third component of the
    /// result is zero or NaN the point comes back undivided.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// assert_eq!(Transform::scale(2.0, 3.0).transform_point([1.0, 1.0]), [2.0, 3.0]);
    /// ```
    pub fn transform_point(&self, p: [f64; 2]) -> [f64; 2] {
        let (mut x, mut y) = (0.0, 0.0);
        // SAFETY: the call reads the matrix and writes the two locals.
        unsafe { sys::mivolane_transform_point(&self.0, p[0], p[1], &mut x, &mut y) };
        [x, y]
    }

    /// Maps `points` into `out`, each exactly as [`Transform::transform_point`]
    /// maps it, with the library's vector kernels. The slices must have the
    /// same length.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let mut out = [[0.0; 2]; 2];
    /// Transform::translate(1.0, 0.0).map_points(&[[0.0, 0.0], [2.0, 5.0]], &mut out)?;
    /// assert_eq!(out, [[1.0, 0.0], [3.0, 5.0]]);
    /// # Ok::<(), mivolane::LengthError>(())
    /// ```
    pub fn map_points(&self, points: &[[f64; 2]], out: &mut [[f64; 2]]) -> Result<(), LengthError> {
        check("output", out.len(), points.len())?;
        // SAFETY: [f64; 2] is two doubles, so each slice is 2 n doubles; the
        // borrows keep the output apart from the input and the matrix.
        unsafe { sys::mivolane_map_points(&self.0, points.as_ptr().cast(), out.as_mut_ptr().cast(), points.len()) };
        Ok(())
    }

    /// Maps `points` in place.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let mut points = [[1.0, 2.0], [3.0, 4.0]];
    /// Transform::scale(2.0, 2.0).map_points_in_place(&mut points);
    /// assert_eq!(points, [[2.0, 4.0], [6.0, 8.0]]);
    /// ```
    pub fn map_points_in_place(&self, points: &mut [[f64; 2]]) {
        let p: *mut f64 = points.as_mut_ptr().cast();
        // SAFETY: the library allows out == xy.
        unsafe { sys::mivolane_map_points(&self.0, p, p, points.len()) };
    }

    /// Maps the points `(x[i], y[i])` into `(ox[i], oy[i])`: the planar form of
    /// [`Transform::map_points`]. All four slices must have the same length.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let (mut ox, mut oy) = ([0.0; 2], [0.0; 2]);
    /// Transform::translate(1.0, 2.0).map_points_xy(&[0.0, 1.0], &[0.0, 1.0], &mut ox, &mut oy)?;
    /// assert_eq!((ox, oy), ([1.0, 2.0], [2.0, 3.0]));
    /// # Ok::<(), mivolane::LengthError>(())
    /// ```
    pub fn map_points_xy(&self, x: &[f64], y: &[f64], ox: &mut [f64], oy: &mut [f64]) -> Result<(), LengthError> {
        check("y", y.len(), x.len())?;
        check("ox", ox.len(), x.len())?;
        check("oy", oy.len(), x.len())?;
        // SAFETY: four slices of n doubles; the borrows keep the outputs
        // apart from the inputs and from each other.
        unsafe {
            sys::mivolane_map_points_xy(&self.0, x.as_ptr(), y.as_ptr(), ox.as_mut_ptr(), oy.as_mut_ptr(), x.len())
        };
        Ok(())
    }

    /// Maps the points `(x[i], y[i])` in place. The slices must have the same
    /// length.
    pub fn map_points_xy_in_place(&self, x: &mut [f64], y: &mut [f64]) -> Result<(), LengthError> {
        check("y", y.len(), x.len())?;
        let (px, py) = (x.as_mut_ptr(), y.as_mut_ptr());
        // SAFETY: the library allows ox == x and oy == y.
        unsafe { sys::mivolane_map_points_xy(&self.0, px, py, px, py, x.len()) };
        Ok(())
    }

    /// The image of `[x, y]` correctly rounded: each coordinate the exact
    /// value of m . (x, y, 1) divided by its exact third component, rounded
    /// once in the current mode (where the exact third component is zero, the
    /// numerators rounded, undivided). The same on every platform and kernel.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::from_entries([3.0, 0.0, -3.0 + f64::EPSILON * 2.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]);
    /// let x = 1.0 + f64::EPSILON;
    /// assert_eq!(t.transform_point_cr([x, 1.0])[0], 5.0 * f64::EPSILON); // exactly
    /// assert_eq!(t.transform_point([x, 1.0])[0], 6.0 * f64::EPSILON); // 3 x rounded first
    /// ```
    pub fn transform_point_cr(&self, p: [f64; 2]) -> [f64; 2] {
        let (mut x, mut y) = (0.0, 0.0);
        // SAFETY: the call reads the matrix and writes the two locals.
        unsafe { sys::mivolane_transform_point_cr(&self.0, p[0], p[1], &mut x, &mut y) };
        [x, y]
    }

    /// Maps `points` into `out`, each exactly as
    /// [`Transform::transform_point_cr`] maps it. The slices must have the
    /// same length.
    pub fn map_points_cr(&self, points: &[[f64; 2]], out: &mut [[f64; 2]]) -> Result<(), LengthError> {
        check("output", out.len(), points.len())?;
        // SAFETY: as map_points.
        unsafe { sys::mivolane_map_points_cr(&self.0, points.as_ptr().cast(), out.as_mut_ptr().cast(), points.len()) };
        Ok(())
    }

    /// Maps `points` in place, correctly rounded.
    pub fn map_points_cr_in_place(&self, points: &mut [[f64; 2]]) {
        let p: *mut f64 = points.as_mut_ptr().cast();
        // SAFETY: the library allows out == xy.
        unsafe { sys::mivolane_map_points_cr(&self.0, p, p, points.len()) };
    }

    /// The planar form of [`Transform::map_points_cr`]. All four slices must
    /// have the same length.
    pub fn map_points_xy_cr(&self, x: &[f64], y: &[f64], ox: &mut [f64], oy: &mut [f64]) -> Result<(), LengthError> {
        check("y", y.len(), x.len())?;
        check("ox", ox.len(), x.len())?;
        check("oy", oy.len(), x.len())?;
        // SAFETY: as map_points_xy.
        unsafe {
            sys::mivolane_map_points_xy_cr(&self.0, x.as_ptr(), y.as_ptr(), ox.as_mut_ptr(), oy.as_mut_ptr(), x.len())
        };
        Ok(())
    }

    /// The point that maps to `[x, y]`, correctly rounded: the exact solution
    /// of M (x', y', 1) ~ (x, y, 1), found by solving, never through the
    /// inverse matrix; `None` where there is none (a singular matrix, a
    /// point on the line the transform sends to infinity, or a NaN or
    /// infinite entry or coordinate).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let t = Transform::from_entries([2.0, 1.0, -3.0, 0.0, 3.0, 1.0, 1.0, 0.0, 1.0]);
    /// assert_eq!(t.inverse_point_cr(t.transform_point_cr([1.0, 2.0])), Some([1.0, 2.0]));
    /// assert_eq!(Transform::scale(0.0, 1.0).inverse_point_cr([1.0, 1.0]), None);
    /// ```
    pub fn inverse_point_cr(&self, p: [f64; 2]) -> Option<[f64; 2]> {
        let (mut x, mut y) = (0.0, 0.0);
        // SAFETY: the call reads the matrix and writes the two locals.
        if unsafe { sys::mivolane_inverse_point_cr(&self.0, p[0], p[1], &mut x, &mut y) } != 1 {
            return None;
        }
        Some([x, y])
    }

    /// Each point of `points` as [`Transform::inverse_point_cr`] maps it back,
    /// into `out` (NaN where none maps there); the number of those without a
    /// preimage. The slices must have the same length.
    pub fn inverse_points_cr(&self, points: &[[f64; 2]], out: &mut [[f64; 2]]) -> Result<usize, LengthError> {
        check("output", out.len(), points.len())?;
        // SAFETY: as map_points.
        Ok(unsafe {
            sys::mivolane_inverse_points_cr(&self.0, points.as_ptr().cast(), out.as_mut_ptr().cast(), points.len())
        })
    }

    /// The sign of the exact determinant of the nine entries, -1, 0 or 1,
    /// with no rounding and no tolerance; `None` where an entry is NaN or
    /// infinite.
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// let tiny = Transform::from_entries([1.0, 1.0, 0.0, 1.0, 1.0 + f64::EPSILON, 0.0, 0.0, 0.0, 1.0]);
    /// assert_eq!(tiny.determinant_sign(), Some(1));
    /// assert_eq!(Transform::scale(2.0, 0.0).determinant_sign(), Some(0));
    /// assert_eq!(Transform::scale(f64::NAN, 1.0).determinant_sign(), None);
    /// ```
    pub fn determinant_sign(&self) -> Option<i32> {
        // SAFETY: the call only reads the matrix.
        let sign = unsafe { sys::mivolane_determinant_sign(&self.0) };
        if sign == sys::MIVOLANE_DETERMINANT_UNORDERED {
            None
        } else {
            Some(sign)
        }
    }

    /// Whether the last row is exactly (0, 0, 1), zeros of either sign.
    pub fn is_affine(&self) -> bool {
        // SAFETY: the call only reads the matrix.
        unsafe { sys::mivolane_is_affine(&self.0) != 0 }
    }

    /// Whether every entry off the diagonal is within 1e-6 of zero (an entry
    /// that is NaN passes). The C++ member's name is
    /// `IsDiagnoal`.
    pub fn is_diagonal(&self) -> bool {
        // SAFETY: the predicates only read the matrix.
        unsafe { sys::mivolane_is_diagonal(&self.0) != 0 }
    }

    /// Whether every entry is within 1e-6 of the identity's (a NaN passes).
    ///
    /// ```
    /// use mivolane::Transform;
    ///
    /// assert!(Transform::translate(1e-7, 0.0).is_identity());
    /// assert!(!Transform::translate(1e-5, 0.0).is_identity());
    /// ```
    pub fn is_identity(&self) -> bool {
        unsafe { sys::mivolane_is_identity(&self.0) != 0 }
    }

    /// Whether each entry of the linear part (m00, m01, m10, m11) is within
    /// 1e-6 of 0, 1 or -1 (a NaN passes). The C++ member's name is
    /// `IsSample`.
    pub fn is_unit_linear(&self) -> bool {
        unsafe { sys::mivolane_is_unit_linear(&self.0) != 0 }
    }
}

/// The name of the batch kernel MivolaneC chose when it was loaded, such as
/// "scalar", "sse2" or "avx2" (`mivolane.h` lists them). Every kernel gives
/// the same bits; only the speed differs.
///
/// ```
/// println!("mapping points with the {} kernel", mivolane::kernel());
/// assert!(!mivolane::kernel().is_empty());
/// ```
pub fn kernel() -> &'static str {
    // SAFETY: the library returns a static, NUL-terminated name.
    let name = unsafe { CStr::from_ptr(sys::mivolane_kernel()) };
    name.to_str().unwrap_or("")
}

/// The angle of the point (x, y) from the positive x axis, in radians in
/// [-pi, pi], correctly rounded in the current mode: the same bits on every
/// platform, where `f64::atan2` is the platform's. Zeros, infinities and NaN
/// as IEEE 754-2019's atan2.
///
/// ```
/// assert_eq!(mivolane::atan2(1.0, 1.0), std::f64::consts::FRAC_PI_4);
/// assert_eq!(mivolane::atan2(-0.0, -1.0).to_bits(), (-std::f64::consts::PI).to_bits());
/// ```
pub fn atan2(y: f64, x: f64) -> f64 {
    // SAFETY: a pure function of two doubles.
    unsafe { sys::mivolane_atan2(y, x) }
}

/// The same angle in degrees, in [-180, 180]: the exact angle times 180/pi,
/// rounded once. Exact results are exact: 0, 45, 90, 135 and 180 (signed).
///
/// ```
/// assert_eq!(mivolane::atan2_deg(1.0, -1.0), 135.0);
/// assert_eq!(mivolane::atan2_deg(-0.0, -2.0).to_bits(), (-180.0f64).to_bits());
/// ```
pub fn atan2_deg(y: f64, x: f64) -> f64 {
    // SAFETY: a pure function of two doubles.
    unsafe { sys::mivolane_atan2_deg(y, x) }
}

impl Default for Transform {
    /// The identity.
    fn default() -> Transform {
        Transform::IDENTITY
    }
}

impl Parts {
    fn bits(&self) -> [u64; 6] {
        [self.tx, self.ty, self.angle, self.sx, self.sy, self.k].map(f64::to_bits)
    }
}

impl PartialEq for Parts {
    fn eq(&self, other: &Parts) -> bool {
        self.bits() == other.bits()
    }
}

impl Eq for Parts {}

impl Hash for Parts {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.bits().hash(state);
    }
}

impl PartialEq for Transform {
    fn eq(&self, other: &Transform) -> bool {
        self.entries().map(f64::to_bits) == other.entries().map(f64::to_bits)
    }
}

impl Eq for Transform {}

impl Hash for Transform {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.entries().map(f64::to_bits).hash(state);
    }
}

impl fmt::Debug for Transform {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_tuple("Transform").field(&self.0.m).finish()
    }
}

/// `a * b` is the transform that applies `b` first, then `a` (the C++
/// member `Mult`).
impl Mul for Transform {
    type Output = Transform;
    fn mul(self, b: Transform) -> Transform {
        // SAFETY: b is a separate copy; the call writes only self's copy.
        self.step(|t| unsafe { sys::mivolane_mult(t, &b.0) })
    }
}

/// `a *= b` is `a = a * b`.
impl MulAssign for Transform {
    fn mul_assign(&mut self, b: Transform) {
        *self = *self * b;
    }
}

/// `t * [x, y]` is `t.transform_point([x, y])`.
impl Mul<[f64; 2]> for Transform {
    type Output = [f64; 2];
    fn mul(self, p: [f64; 2]) -> [f64; 2] {
        self.transform_point(p)
    }
}

impl From<[[f64; 3]; 3]> for Transform {
    fn from(rows: [[f64; 3]; 3]) -> Transform {
        Transform::from_rows(rows)
    }
}

impl From<Transform> for [[f64; 3]; 3] {
    fn from(t: Transform) -> [[f64; 3]; 3] {
        t.rows()
    }
}
