// The C functions: each calls the one member it wraps, so that its bits are
// the member's own; mivolane_rotate_deg, which has no member, composes with
// Rotate's own step. The matrix pointer is converted, not copied: the two
// types have one layout (checked below), and the storage is the caller's.
#include "mivolane/mivolane.h"

#include "mivolane/TransMatrix3.h"

#include "atan2.h"
#include "kernels.h"
#include "rotation.h"
#include "sincos.h"

#include <stddef.h>

static_assert(sizeof(mivolane_matrix) == sizeof(CTransMatrix3), "nine doubles, as CTransMatrix3");
static_assert(alignof(mivolane_matrix) == alignof(CTransMatrix3), "the alignment of CTransMatrix3");
static_assert(offsetof(mivolane_matrix, m) == offsetof(CTransMatrix3, m), "m starts both");
static_assert(sizeof(mivolane_matrix::m) == sizeof(CTransMatrix3::m), "the same 3 x 3 array");

namespace {

CTransMatrix3 *Cast(mivolane_matrix *t) { return reinterpret_cast<CTransMatrix3 *>(t); }
const CTransMatrix3 *Cast(const mivolane_matrix *t) { return reinterpret_cast<const CTransMatrix3 *>(t); }
// The nine entries by a cast, not &t->m[0][0]: t may be null when n = 0.
const double *Entries(const mivolane_matrix *t) { return reinterpret_cast<const double *>(t); }
// Determinant and the predicates are non-const members that change nothing.
CTransMatrix3 *Unconst(const mivolane_matrix *t) { return const_cast<CTransMatrix3 *>(Cast(t)); }

} // namespace

extern "C" {

void mivolane_identity(mivolane_matrix *t) { Cast(t)->Identity(); }

// The constructors build into a temporary that the copy assignment moves
// over *t: construction in place would need placement new, which the
// runtime-free Windows build does not have. Both steps move bits only.
void mivolane_set(mivolane_matrix *t,
                  double m00,
                  double m01,
                  double m02,
                  double m10,
                  double m11,
                  double m12,
                  double m20,
                  double m21,
                  double m22) {
    const CTransMatrix3 value(m00, m01, m02, m10, m11, m12, m20, m21, m22);
    *Cast(t) = value;
}

void mivolane_set_rows(mivolane_matrix *t, double (*rows)[3]) {
    const CTransMatrix3 value(rows);
    *Cast(t) = value;
}

void mivolane_copy(mivolane_matrix *to, const mivolane_matrix *from) { *Cast(to) = *Cast(from); }

void mivolane_translate(mivolane_matrix *t, double tx, double ty) { Cast(t)->Translate(tx, ty); }
void mivolane_scale(mivolane_matrix *t, double sx, double sy) { Cast(t)->Scale(sx, sy); }
void mivolane_rotate(mivolane_matrix *t, double radians) { Cast(t)->Rotate(radians); }

void mivolane_rotate_deg(mivolane_matrix *t, double degrees) {
    const mivolane_internal::SinCos sc = mivolane_internal::sincos_deg_pair(degrees);
    mivolane_internal::RotateRows(t->m, sc[0], sc[1]);
}
double mivolane_atan2(double y, double x) { return mivolane_internal::atan2(y, x); }
double mivolane_atan2_deg(double y, double x) { return mivolane_internal::atan2_deg(y, x); }

void mivolane_xshear(mivolane_matrix *t, double h) { Cast(t)->XShear(h); }
void mivolane_yshear(mivolane_matrix *t, double h) { Cast(t)->YShear(h); }

void mivolane_affine(mivolane_matrix *t, double a, double b, double c, double d, double e, double f) {
    Cast(t)->Affine(a, b, c, d, e, f);
}

void mivolane_mult(mivolane_matrix *t, const mivolane_matrix *b) { Cast(t)->Mult(*Cast(b)); }

double mivolane_determinant(const mivolane_matrix *t) { return Unconst(t)->Determinant(); }
void mivolane_invert(mivolane_matrix *t) { Cast(t)->Invert(); }

void mivolane_transform_point(const mivolane_matrix *t, double x, double y, double *px, double *py) {
    Cast(t)->TransformPoint(x, y, px, py);
}

int mivolane_is_diagonal(const mivolane_matrix *t) { return Unconst(t)->IsDiagnoal(); }
int mivolane_is_identity(const mivolane_matrix *t) { return Unconst(t)->IsIdentity(); }
int mivolane_is_unit_linear(const mivolane_matrix *t) { return Unconst(t)->IsSample(); }

void mivolane_map_points(const mivolane_matrix *t, const double *xy, double *out, size_t n) {
    mivolane_c::Active()->interleaved(Entries(t), xy, out, n);
}

void mivolane_map_points_xy(
    const mivolane_matrix *t, const double *x, const double *y, double *ox, double *oy, size_t n) {
    mivolane_c::Active()->planar(Entries(t), x, y, ox, oy, n);
}

const char *mivolane_kernel(void) { return mivolane_c::Active()->name; }

} // extern "C"
