/* A C client of an installed MivolaneC: built only from the installed header
 * and library (through find_package or pkg-config), it maps points one by one
 * and in a batch and compares the results bit for bit. C89. */
#include <mivolane/mivolane.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

/* Bits, not values: -0.0 must not pass for +0.0. */
static void expect(const char *what, double got, double want) {
    if (memcmp(&got, &want, sizeof got) != 0) {
        printf("FAIL %s: got %.17g, want %.17g\n", what, got, want);
        ++failures;
    }
}

int main(void) {
    mivolane_matrix t;
    double x, y;
    /* (1, 1), (-1, 0) and (0.5, -0.5), interleaved. */
    double xy[6] = {1, 1, -1, 0, 0.5, -0.5};

    /* Move by (3, 4), then double: (1, 1) -> (4, 5) -> (8, 10). */
    mivolane_identity(&t);
    mivolane_translate(&t, 3, 4);
    mivolane_scale(&t, 2, 2);
    mivolane_transform_point(&t, 1, 1, &x, &y);
    expect("x", x, 8);
    expect("y", y, 10);

    mivolane_map_points(&t, xy, xy, 3);
    expect("batch x0", xy[0], 8);
    expect("batch y0", xy[1], 10);
    expect("batch x1", xy[2], 4);
    expect("batch y1", xy[3], 8);
    expect("batch x2", xy[4], 7);
    expect("batch y2", xy[5], 7);

    /* A quarter turn in degrees (MivolaneC 1.1): exactly 0 and +-1. */
    mivolane_identity(&t);
    mivolane_rotate_deg(&t, 90);
    mivolane_transform_point(&t, 1, 0, &x, &y);
    expect("rotate_deg x", x, 0);
    expect("rotate_deg y", y, 1);

    printf("consumer-c: MivolaneC kernel %s, %s\n", mivolane_kernel(), failures ? "FAILED" : "ok");
    return failures ? 1 : 0;
}
