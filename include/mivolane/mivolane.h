/* MivolaneC: the C interface of Mivolane, and exact batch point mapping.
 *
 * Each function below wraps one member of CTransMatrix3 (libMivolane) and
 * gives exactly its bits. mivolane_map_points and mivolane_map_points_xy map
 * many points with vectorised kernels that give, for every point, exactly the
 * bits of mivolane_transform_point (TransformPoint): signs of zero and
 * infinities included, in the caller's rounding mode. Where a result is NaN it
 * is a NaN there too; the sign and payload of a NaN result are not part of the
 * interface.
 *
 * Binary interface: the library is libMivolaneC.so.1 (MivolaneC.dll on
 * Windows); mivolane_matrix is nine doubles, row by row, exactly the layout of
 * CTransMatrix3, so the two may be converted by pointer.
 *
 * No function allocates or keeps a pointer after it returns; pointers are not
 * checked. No function reports errors, except that mivolane_inverse_point_cr
 * and mivolane_inverse_points_cr report points without a preimage,
 * mivolane_determinant_sign a matrix with a NaN or infinite entry, the fits
 * inputs with no transform, mivolane_map_rect unbounded images and
 * mivolane_decompose matrices it cannot take apart. Functions that only read a matrix take a const
 * pointer and may run on several threads at once on one matrix.
 *
 * The header is C89 and C++.
 */
#ifndef MIVOLANE_MIVOLANE_H
#define MIVOLANE_MIVOLANE_H

#include <stddef.h>

#if defined(_WIN32)
#  if defined(MIVOLANE_C_BUILDING)
#    define MIVOLANE_C_API __declspec(dllexport)
#  else
#    define MIVOLANE_C_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define MIVOLANE_C_API __attribute__((visibility("default")))
#else
#  define MIVOLANE_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* m[r][c] is row r, column c. A point (x, y) is the column (x, y, 1) and
 * maps to m . (x, y, 1), divided by its third component. */
typedef struct mivolane_matrix {
    double m[3][3];
} mivolane_matrix;

/* Value. Every entry is moved, never computed: signed zeros and NaN payloads,
 * signalling ones too, survive. */

/* The default constructor and Identity(): sets *t to the identity. */
MIVOLANE_C_API void mivolane_identity(mivolane_matrix *t);
/* The nine-value constructor: entries in storage order. */
MIVOLANE_C_API void mivolane_set(mivolane_matrix *t,
                                 double m00,
                                 double m01,
                                 double m02,
                                 double m10,
                                 double m11,
                                 double m12,
                                 double m20,
                                 double m21,
                                 double m22);
/* The array constructor CTransMatrix3(double (*)[3]): reads rows[0..2][0..2]
 * and never writes them. */
MIVOLANE_C_API void mivolane_set_rows(mivolane_matrix *t, double (*rows)[3]);
/* The copy constructor and the copy assignment: *to = *from, as a move of
 * bits. A C struct assignment may go through the x87 on 32-bit x86, which
 * quiets signalling NaNs; this does not. to may equal from. */
MIVOLANE_C_API void mivolane_copy(mivolane_matrix *to, const mivolane_matrix *from);

/* Composition. The elementary steps compute M <- E . M (the new step acts on
 * a point last); mivolane_mult computes M <- M . b (b acts first). */

/* Translate(tx, ty) */
MIVOLANE_C_API void mivolane_translate(mivolane_matrix *t, double tx, double ty);
/* Scale(sx, sy) */
MIVOLANE_C_API void mivolane_scale(mivolane_matrix *t, double sx, double sy);
/* Rotate(radians): a positive angle turns the x axis toward the y axis. */
MIVOLANE_C_API void mivolane_rotate(mivolane_matrix *t, double radians);
/* The rotation by `degrees`, composed exactly as Rotate composes (same
 * formula, same order), with c = cos(pi d / 180) and s = sin(pi d / 180) of
 * the exact angle (no rounded product d pi / 180 is formed), each correctly
 * rounded in the caller's rounding mode: a multiple of 90 gives entries
 * exactly 0 and +-1, 30 a sine of exactly 0.5. Zero results are +0, except
 * that s has the sign of d at multiples of 180 (sin(-0) = -0, sin(-180) = -0).
 * NaN or an infinity gives NaN for c and s. Since MivolaneC 1.1. C++: see
 * <mivolane/RotateDeg.h>. */
MIVOLANE_C_API void mivolane_rotate_deg(mivolane_matrix *t, double degrees);
/* XShear(h) */
MIVOLANE_C_API void mivolane_xshear(mivolane_matrix *t, double h);
/* YShear(h) */
MIVOLANE_C_API void mivolane_yshear(mivolane_matrix *t, double h);
/* Affine(a, b, c, d, e, f): the step x' = a x + c y + e, y' = b x + d y + f. */
MIVOLANE_C_API void mivolane_affine(mivolane_matrix *t, double a, double b, double c, double d, double e, double f);
/* Mult(b); b may equal t (the product is then with the old *t). */
MIVOLANE_C_API void mivolane_mult(mivolane_matrix *t, const mivolane_matrix *b);

/* Determinant(), along column 0. */
MIVOLANE_C_API double mivolane_determinant(const mivolane_matrix *t);
/* Invert(): a silent no-op when the determinant is zero or NaN. */
MIVOLANE_C_API void mivolane_invert(mivolane_matrix *t);

/* TransformPoint(x, y, px, py): writes the mapped x through px, then the
 * mapped y through py; a zero or NaN third component leaves the point
 * undivided. */
MIVOLANE_C_API void mivolane_transform_point(const mivolane_matrix *t, double x, double y, double *px, double *py);

/* IsDiagnoal(), IsIdentity(), IsSample(): 1 or 0, each entry tested with the
 * absolute tolerance 1e-6 (an entry that is NaN passes). */
MIVOLANE_C_API int mivolane_is_diagonal(const mivolane_matrix *t);
MIVOLANE_C_API int mivolane_is_identity(const mivolane_matrix *t);
MIVOLANE_C_API int mivolane_is_unit_linear(const mivolane_matrix *t);

/* The angle of the point (x, y) from the positive x axis, atan(y/x) in the
 * quadrant of (x, y): in radians in [-pi, pi], correctly rounded in the
 * caller's rounding mode (the same bits on every platform). Zeros,
 * infinities and NaN as IEEE 754-2019's atan2: atan2(+-0, +0) = +-0,
 * atan2(+-0, -0) = +-pi, atan2(+-0, x < 0) = +-pi, atan2(+-0, x > 0) = +-0,
 * atan2(y, +-0) = +-pi/2 for y != 0, atan2(+-inf, +inf) = +-pi/4,
 * atan2(+-inf, -inf) = +-3pi/4, atan2(+-inf, finite x) = +-pi/2,
 * atan2(+-y, +inf) = +-0 and atan2(+-y, -inf) = +-pi for finite y > 0; a
 * NaN argument gives NaN. Since MivolaneC 1.2. */
MIVOLANE_C_API double mivolane_atan2(double y, double x);
/* The same angle in degrees, in [-180, 180]: the exact angle times 180/pi,
 * rounded once in the caller's rounding mode. The same special cases, with
 * pi = 180. Exact results are exact, the same bits in every mode: +-0,
 * +-45 (|y| = |x|), +-90, +-135 and +-180; no other result is. Since
 * MivolaneC 1.2. */
MIVOLANE_C_API double mivolane_atan2_deg(double y, double x);

/* Decomposition. A transform with the affine row (0, 0, 1) (either sign of
 * zero) is M = T . R . S . K, the shear acting first on a point:
 * K = [[1, k], [0, 1]], S = diag(sx, sy), R the rotation by `angle`
 * degrees, T the translation by (tx, ty). With c0 and c1 the columns of the
 * linear part, sx = |c0|, angle = atan2(m10, m00) in degrees,
 * k = (c0 . c1) / (c0 . c0) and sy = det / sx: a reflection (a negative
 * determinant) has sy < 0. */
typedef struct mivolane_parts {
    double tx, ty; /* m02 and m12, moved */
    double angle; /* in [-180, 180], as mivolane_atan2_deg */
    double sx, sy; /* sx >= 0 */
    double k; /* the shear x += k y */
} mivolane_parts;

/* The parts of *t, each the exact value for the exact matrix rounded once in
 * the caller's rounding mode (the angle exactly as mivolane_atan2_deg(m10,
 * m00)); an exact zero k or sy is +0. Where column 0 is zero (sx = 0) the
 * linear part is column 1 alone: sx = k = +0, sy = |c1| and angle =
 * atan2(-m01, m11) in degrees, so that R . S still maps y onto c1 (angle +0
 * where c1 is zero too). Overflow as IEEE 754 rounding has it (sx of entries
 * near the largest double may be infinite). Returns 1; or 0, leaving *parts
 * as it was, where the last row is not exactly (0, 0, 1) or an entry of
 * rows 0 and 1 is NaN or infinite. Since MivolaneC 1.2. */
MIVOLANE_C_API int mivolane_decompose(const mivolane_matrix *t, mivolane_parts *parts);
/* The matrix of the parts, built with the library's own steps in the caller's
 * mode: mivolane_identity, then mivolane_xshear(k), mivolane_scale(sx, sy),
 * mivolane_rotate_deg(angle); then tx and ty are moved into m02 and m12
 * (bits, signs of zero included: what the steps leave there is zero, and
 * mivolane_translate would turn the signs of the other zeros). Where the parts
 * are exact (quarter turns, power-of-two scales, integer offsets, zero
 * shear) composing the decomposition gives every entry back exactly (a zero
 * entry with the sign the steps give: the parts hold none). Elsewhere, away
 * from underflow and overflow, each entry of the linear part comes back
 * within 12 ulps of the largest entry of its column (24 in the directed
 * modes; 5 and 11 measured on 10^6 random matrices), the offsets exactly:
 * the column, not the row, is the scale, for the angle's rounding in degrees
 * moves both entries of a column by up to |column| 2^-51.8.
 * Since MivolaneC 1.2. */
MIVOLANE_C_API void mivolane_compose(const mivolane_parts *parts, mivolane_matrix *t);

/* The singular values of the linear part L: the largest and the smallest
 * stretch |L v| over unit vectors v, each the exact value for the exact
 * matrix rounded once in the caller's mode (an exact zero is +0). With T the
 * sum of the squares of L's four entries and D its determinant,
 * largest^2 = (T + sqrt(T^2 - 4 D^2)) / 2 and smallest = |D| / largest, so
 * largest * smallest = |det| and smallest = 0 exactly where det = 0. Returns
 * 1; or 0, leaving both as they were, where mivolane_decompose refuses *t.
 * Since MivolaneC 1.2. */
MIVOLANE_C_API int mivolane_singular_values(const mivolane_matrix *t, double *largest, double *smallest);
/* The rotation of the polar form L = R . P (P symmetric with no negative
 * eigenvalue, R a rotation), in degrees: atan2(m10 - m01, m00 + m11) of the
 * exact sums, rounded once in the caller's mode as mivolane_atan2_deg rounds
 * (in [-180, 180]; +0 for the zero matrix, 180 where the sum m00 + m11 is
 * negative and m10 - m01 exactly zero). A reflection (det < 0) has no such
 * rotation: its orthogonal factor is a reflection, and it is refused; the
 * rotation of L = R . diag(1, -1) . P is the polar angle of L with column 1
 * negated. Returns 1; or 0, leaving *angle as it was, where det < 0 or
 * mivolane_decompose refuses *t. Since MivolaneC 1.2. */
MIVOLANE_C_API int mivolane_polar_angle(const mivolane_matrix *t, double *angle);

/* The transform a fraction t of the way from *a to *b: each part of
 * mivolane_decompose blended as x (1 - t) + y t, the angle along the shorter
 * arc (an exact half turn counterclockwise) plus `turns` whole turns
 * (positive counterclockwise), each blend of exact parts rounded once in the
 * caller's mode (an exact zero is +0), then recomposed as mivolane_compose does (the rotation
 * through mivolane_rotate_deg). t = 0 and t = 1 copy *a and *b bit for bit;
 * t outside [0, 1] extrapolates. Identity to the quarter turn at t = 0.25 is
 * exactly mivolane_rotate_deg's rotation by 22.5 degrees; the identity to
 * itself with one turn at t = 0.5 exactly its half turn (offsets +0). Returns 1; or 0, leaving *out as it
 * was, where mivolane_decompose refuses *a or *b or t is NaN or infinite.
 * out may equal a or b. Since MivolaneC 1.2. */
MIVOLANE_C_API int
mivolane_interpolate(const mivolane_matrix *a, const mivolane_matrix *b, double t, int turns, mivolane_matrix *out);

/* Batch mapping: n points, each exactly as mivolane_transform_point maps it.
 *
 * mivolane_map_points: xy holds n interleaved pairs x0, y0, x1, y1, ...; out
 * receives the n mapped pairs. out may equal xy (in place).
 * mivolane_map_points_xy: the planar form, separate x[], y[] in and ox[],
 * oy[] out. ox may equal x and oy may equal y.
 *
 * Any other overlap of the input and output arrays, or of an output array
 * with *t, is the caller's error: the results are then undefined. Arrays need
 * only the alignment of double; n = 0 touches nothing. */
MIVOLANE_C_API void mivolane_map_points(const mivolane_matrix *t, const double *xy, double *out, size_t n);
MIVOLANE_C_API void
mivolane_map_points_xy(const mivolane_matrix *t, const double *x, const double *y, double *ox, double *oy, size_t n);

/* Correctly rounded mapping.
 *
 * The rule: each coordinate is the exact value of its formula, computed from
 * the exact values of the inputs, rounded once to the nearest double in the
 * caller's rounding mode (or up, down, toward zero in the directed modes).
 * The result does not depend on how it is computed, so it is the same on
 * every platform, build and kernel.
 *
 * mivolane_transform_point_cr maps (x, y) to
 *   X = round((m00 x + m01 y + m02) / w), Y = round((m10 x + m11 y + m12) / w),
 *   w = m20 x + m21 y + m22,
 * with no intermediate rounding. Where the exact w is zero, X and Y are the
 * correctly rounded numerators (the point is left undivided). This looks at
 * the exact w, where mivolane_transform_point looks at the rounded one: for
 * x = y = 1, m20 = 1, m21 = 2^-60 and m22 = -1 the rounded w is 0 and
 * transform_point leaves the point undivided, while the exact w is 2^-60 and
 * transform_point_cr divides by it. A NaN or infinite input or entry gives
 * mivolane_transform_point's result. An exact zero coordinate is +0, or -0
 * when rounding downward, as IEEE 754 gives for an exact zero sum.
 *
 * Example: with the first row (3, 0, -3 + 2^-51), the projective row
 * (0, 0, 1) and x = 1 + 2^-52, the exact X is 3 2^-52 + 2^-51 = 5 2^-52
 * (1.1102230246251565e-15), which transform_point_cr gives;
 * transform_point rounds 3 x first and gives 6 2^-52 (1.3322676295501878e-15).
 * Where the exact image is a double (integer coordinates below 2^50 under
 * integer entries, power-of-two scales), it is given exactly. Since
 * MivolaneC 1.2. */
MIVOLANE_C_API void mivolane_transform_point_cr(const mivolane_matrix *t, double x, double y, double *px, double *py);
/* n points, each with exactly the bits of mivolane_transform_point_cr; the
 * arrays as for mivolane_map_points and mivolane_map_points_xy (out may equal
 * xy; ox may equal x and oy may equal y). They run on the vector kernel
 * of mivolane_kernel()'s name (avx2 and avx512 where the
 * processor has FMA too, else the next narrower one). Since MivolaneC 1.2. */
MIVOLANE_C_API void mivolane_map_points_cr(const mivolane_matrix *t, const double *xy, double *out, size_t n);
MIVOLANE_C_API void
mivolane_map_points_xy_cr(const mivolane_matrix *t, const double *x, const double *y, double *ox, double *oy, size_t n);

/* The preimage of (X, Y), correctly rounded: the exact rational solution of
 * M (x, y, 1) ~ (X, Y, 1), computed by solving (x, y, 1) ~ adj(M) (X, Y, 1),
 * never by forming the inverse; each coordinate rounded once as above.
 * Returns 1; or 0, writing NaN to both coordinates, where no preimage exists:
 * M singular (its exact determinant zero), the third component of
 * adj(M) (X, Y, 1) exactly zero, or a NaN or infinite entry or coordinate.
 * mivolane_inverse_point_cr(t, mivolane_transform_point_cr(t, p)) gives back
 * p where the image is exact. Since MivolaneC 1.2. */
MIVOLANE_C_API int mivolane_inverse_point_cr(const mivolane_matrix *t, double X, double Y, double *px, double *py);
/* n interleaved points, each as mivolane_inverse_point_cr; returns how many
 * had no preimage (their outputs are NaN). out may equal xy. Since
 * MivolaneC 1.2. */
MIVOLANE_C_API size_t mivolane_inverse_points_cr(const mivolane_matrix *t, const double *xy, double *out, size_t n);

/* The sign of the exact determinant of the nine entries: -1, 0 or +1, with
 * no tolerance and no rounding; MIVOLANE_DETERMINANT_UNORDERED (2) where an
 * entry is NaN or infinite. Since MivolaneC 1.2. */
#define MIVOLANE_DETERMINANT_UNORDERED 2
MIVOLANE_C_API int mivolane_determinant_sign(const mivolane_matrix *t);
/* 1 where the projective row is exactly (0, 0, 1), zeros of either sign;
 * else 0 (NaN included). Since MivolaneC 1.2. */
MIVOLANE_C_API int mivolane_is_affine(const mivolane_matrix *t);

/* Transforms from point pairs and rectangles.
 *
 * Each coefficient is the exact rational solution for the exact input
 * doubles, rounded once to a double in the caller's rounding mode, so the
 * same inputs give the same bits everywhere; an exact zero coefficient is +0
 * in every mode, and an exact one is given exactly. Points are interleaved
 * x, y pairs; rectangles are x0, y0, x1, y1. Each function returns 1, or 0
 * where no transform exists, leaving *out (and *rms) untouched: never a
 * silent identity. A NaN or infinite coordinate gives 0.
 *
 * mivolane_fit_affine: the affine map of the three points src onto the three
 * points dst (row 2 of *out is 0, 0, 1). 0 where the source points are
 * collinear. Example: src (0, 0), (1, 0), (0, 3) onto (0, 0), (1, 0), (0, 1)
 * gives m11 = 1/3 rounded once (0x1.5555555555555p-2 to nearest,
 * 0x1.5555555555556p-2 upward). Since MivolaneC 1.2. */
MIVOLANE_C_API int mivolane_fit_affine(const double src[6], const double dst[6], mivolane_matrix *out);
/* The projective map of the quad src onto the quad dst, corner i onto corner
 * i, scaled so that m22 = 1 exactly. 0 where three corners of either quad are
 * collinear, or where the exact map has m22 = 0 (it sends the origin to
 * infinity). Since MivolaneC 1.2. */
MIVOLANE_C_API int mivolane_fit_projective(const double src[8], const double dst[8], mivolane_matrix *out);
/* The scale and translation that fit the rectangle src into dst, as Skia's
 * setRectToRect: MIVOLANE_FIT_FILL scales each axis by its own ratio of
 * sizes; START, CENTER and END scale both axes by the smaller ratio and
 * align the axis with room to spare at dst's start (x0 or y0), centre or end.
 * 0 where src is empty (x1 <= x0 or y1 <= y0), dst is inverted (x1 < x0 or
 * y1 < y0) or fit is none of the four. An empty dst (x1 = x0 or y1 = y0) is
 * fitted by the same formulas, with a zero scale: Skia zeroes the whole
 * matrix instead. Since MivolaneC 1.2. */
#define MIVOLANE_FIT_FILL 0
#define MIVOLANE_FIT_START 1
#define MIVOLANE_FIT_CENTER 2
#define MIVOLANE_FIT_END 3
MIVOLANE_C_API int mivolane_fit_rect(const double src[4], const double dst[4], int fit, mivolane_matrix *out);

/* Least-squares fits of n pairs src[i] -> dst[i]: the exact sums of products
 * over all n points, the exact solution of the normal equations, each
 * coefficient rounded once. Cost linear in n; nothing is allocated. *rms (if
 * rms is not NULL) receives sqrt(sum |M p - q|^2 / n) for the returned,
 * rounded coefficients, computed exactly and rounded up: an upper bound, and
 * the smallest double that is one (+inf where a coefficient overflowed).
 *
 * mivolane_fit_affine_lsq: the general affine map; 0 where n < 3 or the
 * source points are all collinear (the normal equations are singular).
 * mivolane_fit_similarity_lsq: rotation, uniform scale and translation,
 * X = a x - b y + tx, Y = b x + a y + ty (m01 is -b rounded on its own: the
 * directed modes are not symmetric); 0 where n < 2 or the source points all
 * coincide, the only case where its normal equations are singular.
 * Since MivolaneC 1.2. */
MIVOLANE_C_API int
mivolane_fit_affine_lsq(size_t n, const double *src, const double *dst, mivolane_matrix *out, double *rms);
MIVOLANE_C_API int
mivolane_fit_similarity_lsq(size_t n, const double *src, const double *dst, mivolane_matrix *out, double *rms);

/* The bounds of a mapped rectangle: out = (xmin, ymin, xmax, ymax), the
 * smallest box of doubles that contains the exact image of every point of
 * rect, xmin and ymin rounded down and xmax and ymax up whatever the caller's
 * mode. The corners may come in either order; a rectangle of zero width or
 * height is a segment (or a point) and its image's box is given.
 * Returns MIVOLANE_RECT_BOUNDED where w = m20 x + m21 y + m22 has one strict
 * sign on the whole rectangle (the bounds may still overflow to infinity).
 * Returns MIVOLANE_RECT_UNBOUNDED with out = (-inf, -inf, +inf, +inf) where
 * the closed rectangle meets or crosses the line w = 0, so its image is
 * unbounded (or, where only the numerators vanish there too, left undefined),
 * and likewise where a coordinate of rect is infinite. Skia instead clips the
 * rectangle at w = 0 and bounds the part in front, a finite box of part of
 * the image; this box holds all of it.
 * Returns MIVOLANE_RECT_UNORDERED with out all NaN where a coordinate is NaN
 * or an entry of *t is NaN or infinite. Since MivolaneC 1.2. */
#define MIVOLANE_RECT_BOUNDED 1
#define MIVOLANE_RECT_UNBOUNDED 0
#define MIVOLANE_RECT_UNORDERED (-1)
MIVOLANE_C_API int mivolane_map_rect(const mivolane_matrix *t, const double rect[4], double out[4]);

/* The name of the batch kernel in use: "scalar", "sse2", "avx2", "avx512",
 * "neon" or "simd128" (WebAssembly). It is chosen once, when the library is
 * loaded, from what the processor and the operating system support (the
 * widest); the environment variable
 * MIVOLANE_KERNEL, read at that moment, forces one of the kernels the
 * machine can run (an unknown or unsupported name is ignored). Every kernel
 * gives the same bits; only the speed differs. */
MIVOLANE_C_API const char *mivolane_kernel(void);

#ifdef __cplusplus
}
#endif

#endif /* MIVOLANE_MIVOLANE_H */
