// cairo's matrix functions (affine only; every call is out of line in
// libcairo, as the library's are).
#include "harness.h"

#include <cairo.h>

namespace bench {

namespace {

// Registers cairo's side of the comparison, with closures that build the start matrix from the
// fixture's rows and time short operations on it. cairo_matrix_init takes the two linear columns
// and then the translation, so the rows go in column by column; row 2 is dropped, which suits
// affine input alone.
cairo_matrix_t Of(const Rows &r) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, r.m[0][0], r.m[1][0], r.m[0][1], r.m[1][1], r.m[0][2], r.m[1][2]);
    return c;
}

template <class Op> void Add(const char *work, const Fixture &f, Op op) {
    benchmark::RegisterBenchmark(Name(work, "cairo", f.name).c_str(),
                                 [f, op](benchmark::State &st) { Compose(st, Of(f.rows), op); });
}

} // namespace

void RegisterCairo() {
    const Steps &a = StepArgs();
    const Fixture &f = AffineFixture();
    benchmark::RegisterBenchmark(Name("TransformPoint", "cairo", f.name).c_str(), [f](benchmark::State &st) {
        const cairo_matrix_t m = Of(f.rows);
        MapPoints(st, [&m](double x, double y, double *px, double *py) {
            cairo_matrix_transform_point(&m, &x, &y);
            *px = x;
            *py = y;
        });
    });
    Add("Ctor-default", f, [](cairo_matrix_t &m, int) { cairo_matrix_init_identity(&m); });
    Add("Identity", f, [](cairo_matrix_t &m, int) { cairo_matrix_init_identity(&m); });
    Add("Ctor-nine", f, [f](cairo_matrix_t &m, int) {
        const Rows &r = f.rows;
        cairo_matrix_init(&m, r.m[0][0], r.m[1][0], r.m[0][1], r.m[1][1], r.m[0][2], r.m[1][2]);
    });
    // cairo puts a new step in front: a point is translated first and then goes through the old m.
    Add("Translate", f, [&a](cairo_matrix_t &m, int p) { cairo_matrix_translate(&m, a.tx[p], a.ty[p]); });
    Add("Scale", f, [&a](cairo_matrix_t &m, int p) { cairo_matrix_scale(&m, a.sx[p], a.sy[p]); });
    Add("Rotate", f, [&a](cairo_matrix_t &m, int p) { cairo_matrix_rotate(&m, a.angle[p]); });
    Add("Affine", f, [&a](cairo_matrix_t &m, int p) {
        const double *e = a.affine[p];
        cairo_matrix_t t;
        cairo_matrix_init(&t, e[0], e[1], e[2], e[3], e[4], e[5]);
        // The first operand is applied first, so a point passes through the old m and then t; Mult
        // below uses the opposite order. cairo allows the result to be one of the operands.
        cairo_matrix_multiply(&m, &m, &t);
    });
    const cairo_matrix_t b0 = Of(a.mult[0]), b1 = Of(a.mult[1]);
    Add("Mult", f, [b0, b1](cairo_matrix_t &m, int p) { cairo_matrix_multiply(&m, p ? &b1 : &b0, &m); });
    Add("Invert", f, [](cairo_matrix_t &m, int) { benchmark::DoNotOptimize(cairo_matrix_invert(&m)); });
    Add("Rebuild", f, [&a, b0](cairo_matrix_t &m, int p) {
        cairo_matrix_init_identity(&m);
        // As each call goes in front, a point meets the steps in reverse: b0, scale, rotate,
        // translate.
        cairo_matrix_translate(&m, a.tx[p], a.ty[p]);
        cairo_matrix_rotate(&m, a.angle[p]);
        cairo_matrix_scale(&m, a.sx[p], a.sy[p]);
        cairo_matrix_multiply(&m, &b0, &m);
        benchmark::DoNotOptimize(cairo_matrix_invert(&m));
    });
}

} // namespace bench
