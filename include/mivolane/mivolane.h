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
 * No function allocates, reports errors or keeps a pointer after it returns;
 * pointers are not checked. Functions that only read a matrix take a const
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
