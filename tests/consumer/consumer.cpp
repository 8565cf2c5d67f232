// A client of an installed Mivolane: built only from the installed header and
// library (through find_package or pkg-config), it maps a few points and
// compares the results bit for bit. Plain C++98, like the header.
#include <mivolane/TransMatrix3.h>

#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

// Bits, not values: -0.0 must not pass for +0.0.
void Expect(const char *what, double got, double want) {
    if (std::memcmp(&got, &want, sizeof got) != 0) {
        std::printf("FAIL %s: got %.17g, want %.17g\n", what, got, want);
        ++failures;
    }
}

} // namespace

int main() {
    double x, y;

    // Move by (3, 4), then double: (1, 1) -> (4, 5) -> (8, 10).
    CTransMatrix3 t;
    t.Translate(3, 4);
    t.Scale(2, 2);
    t.TransformPoint(1, 1, &x, &y);
    Expect("translate then scale, x", x, 8.0);
    Expect("translate then scale, y", y, 10.0);

    // Projective divide: w = 3, one reciprocal, then a product, so x is
    // 5 * (1 / 3) = 0x3ffaaaaaaaaaaaaa, one ulp below the quotient 5 / 3.
    // clang-format off
    CTransMatrix3 p(1, 2, 0,
                    0, 1, 0,
                    0, 0, 3);
    // clang-format on
    p.TransformPoint(3, 1, &x, &y);
    Expect("projective divide, x", x, 1.6666666666666665);
    Expect("projective divide, y", y, 0.33333333333333331);

    // A mirror keeps the sign of zero: (0, 0) -> (-0, +0).
    CTransMatrix3 s;
    s.Scale(-1, 1);
    s.TransformPoint(0, 0, &x, &y);
    Expect("mirror, x", x, -0.0);
    Expect("mirror, y", y, 0.0);

    // And back: the inverse of the translation and scaling maps (8, 10) home.
    t.Invert();
    t.TransformPoint(8, 10, &x, &y);
    Expect("inverse, x", x, 1.0);
    Expect("inverse, y", y, 1.0);

    if (failures == 0)
        std::printf("consumer: all points bit-exact\n");
    return failures == 0 ? 0 : 1;
}
