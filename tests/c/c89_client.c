/* A C89 client of mivolane.h: builds a transform, maps points singly and in
 * batches, and checks hand-worked results bit for bit. */
#include <mivolane/mivolane.h>

#include <stdio.h>
#include <string.h>

/* The struct is nine doubles and nothing else (a negative array size fails
 * the build otherwise). */
typedef char nine_doubles[sizeof(mivolane_matrix) == 9 * sizeof(double) ? 1 : -1];

static int failures = 0;

static void expect(const char *what, double got, double want) {
    if (memcmp(&got, &want, sizeof got) != 0) {
        printf("FAILED %s: got %.17g, want %.17g\n", what, got, want);
        ++failures;
    }
}

int main(void) {
    mivolane_matrix t, u;
    double rows[3][3] = {{49, 0, 0}, {0, 49, 0}, {0, 0, 49}};
    double xy[6] = {1, 1, -0.0, -0.0, 4, 6};
    double x[3] = {1, -0.0, 4}, y[3] = {1, -0.0, 6};
    double px = 0, py = 0;
    const double below_one = 1.0 - 1.0 / 9007199254740992.0; /* 1 - 2^-53 */
    nine_doubles check;
    (void)check;

    /* 49 * (1 / 49) is the double below 1: one reciprocal, then products. */
    mivolane_set_rows(&t, rows);
    mivolane_transform_point(&t, 1, 1, &px, &py);
    expect("transform_point x", px, below_one);
    expect("transform_point y", py, below_one);
    mivolane_map_points(&t, xy, xy, 3);
    expect("map_points x0", xy[0], below_one);
    expect("map_points y0", xy[1], below_one);
    expect("map_points -0 + 0 is +0", xy[2], 0.0);
    expect("map_points x2", xy[4], 196.0 * (1.0 / 49.0));
    expect("map_points y2", xy[5], 294.0 * (1.0 / 49.0));
    mivolane_map_points_xy(&t, x, y, x, y, 3);
    expect("map_points_xy x0", x[0], below_one);
    expect("map_points_xy y1", y[1], 0.0);

    /* Translate after scale, then the inverse maps back. */
    mivolane_identity(&t);
    mivolane_scale(&t, 2, 4);
    mivolane_translate(&t, 3, -1);
    mivolane_transform_point(&t, 1, 1, &px, &py);
    expect("scale then translate x", px, 5);
    expect("scale then translate y", py, 3);
    expect("determinant", mivolane_determinant(&t), 8);
    mivolane_copy(&u, &t);
    mivolane_invert(&u);
    mivolane_mult(&u, &t);
    if (!mivolane_is_identity(&u) || !mivolane_is_diagonal(&u) || !mivolane_is_unit_linear(&u)) {
        printf("FAILED inverse times matrix is not the identity\n");
        ++failures;
    }
    if (mivolane_is_identity(&t)) {
        printf("FAILED a translation is not the identity\n");
        ++failures;
    }

    printf("c89 client: kernel %s, %d failed\n", mivolane_kernel(), failures);
    return failures ? 1 : 0;
}
