// Builds "move by (3, 4), then turn a quarter turn" and maps a few points.
#include <mivolane/TransMatrix3.h>

#include <cstdio>

int main() {
    const double quarterTurn = 1.5707963267948966; // the double nearest pi / 2

    CTransMatrix3 t; // the identity
    t.Translate(3, 4); // acts on a point first...
    t.Rotate(quarterTurn); // ...and this after it

    const double points[][2] = {{0, 0}, {1, 0}, {0, 1}, {-3, -4}};
    for (const auto &p : points) {
        double x, y;
        t.TransformPoint(p[0], p[1], &x, &y);
        std::printf("(%g, %g) -> (%.17g, %.17g)\n", p[0], p[1], x, y);
    }

    t.Invert();
    double x, y;
    t.TransformPoint(-4, 4, &x, &y);
    std::printf("inverse: (-4, 4) -> (%.17g, %.17g)\n", x, y);
    return 0;
}
