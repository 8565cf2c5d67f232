// MivolaneC's decomposition, interpolation, singular values and polar angle
// beside the same computations written with glibc (atan2, sqrt, sin and cos,
// divisions), as peers compute them, on the same random affine matrices in
// one run. Each round times every function once over all matrices, the
// functions interleaved; the ratio to its glibc twin is taken per round,
// then the median, minimum and maximum over the rounds. Round to nearest.
//   mivolane-bench-parts [ROUNDS]   (11)
#include <mivolane/mivolane.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

const int kMatrices = 2048;
// Degrees in a radian, about 57.3: multiply to get degrees, divide to get radians.
const double kDegree = 180 / 3.141592653589793;

// Shared by all the passes, which take no arguments so that one function pointer type fits them;
// main fills it before the first pass and the passes only read it.
std::vector<mivolane_matrix> gIn;
// Volatile, so each store has to be made and the result stored cannot be optimized away.
volatile double gSink;

// The glibc twins: each part by the textbook formula, rounded many times.
void GlibcDecompose(const mivolane_matrix *t, mivolane_parts *p) {
    const double a = t->m[0][0], b = t->m[0][1], c = t->m[1][0], d = t->m[1][1];
    // Splits the linear part into a rotation times the upper triangular matrix (sx, sx k; 0, sy).
    // The rows (3, 1) and (4, 2) give sx = 5, an angle of 53.13 degrees, k = 11 / 25 = 0.44 and sy
    // = 2 / 5 = 0.4. The first column must not be zero, as sx divides both k and sy.
    const double sx = std::sqrt(a * a + c * c);
    p->tx = t->m[0][2];
    p->ty = t->m[1][2];
    p->sx = sx;
    p->angle = std::atan2(c, a) * kDegree;
    p->k = (a * b + c * d) / (sx * sx);
    p->sy = (a * d - b * c) / sx;
}

// Multiplies the parts back together, undoing GlibcDecompose: with the parts of its example,
// m[0][1] is 0.6 * 5 * 0.44 - 0.8 * 0.4 = 1 again.
void GlibcCompose(const mivolane_parts *p, mivolane_matrix *t) {
    const double r = p->angle / kDegree, s = std::sin(r), c = std::cos(r);
    t->m[0][0] = c * p->sx;
    t->m[0][1] = c * p->sx * p->k - s * p->sy;
    t->m[0][2] = p->tx;
    t->m[1][0] = s * p->sx;
    t->m[1][1] = s * p->sx * p->k + c * p->sy;
    t->m[1][2] = p->ty;
    t->m[2][0] = t->m[2][1] = 0;
    t->m[2][2] = 1;
}

void GlibcInterpolate(const mivolane_matrix *a, const mivolane_matrix *b, double t, mivolane_matrix *out) {
    mivolane_parts pa, pb, p;
    GlibcDecompose(a, &pa);
    GlibcDecompose(b, &pb);
    double d = pb.angle - pa.angle;
    // Takes the shorter way round. Both angles lie in [-180, 180], so one full turn is enough to
    // bring d into (-180, 180]: from 170 to -170, d = -340 becomes 20, and t = 0.3 gives 176.
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    p.angle = pa.angle + d * t;
    p.tx = pa.tx + (pb.tx - pa.tx) * t;
    p.ty = pa.ty + (pb.ty - pa.ty) * t;
    p.sx = pa.sx + (pb.sx - pa.sx) * t;
    p.sy = pa.sy + (pb.sy - pa.sy) * t;
    p.k = pa.k + (pb.k - pa.k) * t;
    GlibcCompose(&p, out);
}

void GlibcSingularValues(const mivolane_matrix *t, double *big, double *small) {
    const double a = t->m[0][0], b = t->m[0][1], c = t->m[1][0], d = t->m[1][1];
    // The squares of the singular values add up to s and their product is det squared, so the
    // larger square is a root of x^2 - s x + det^2. The smaller value comes from the quotient,
    // which avoids subtracting two nearly equal numbers. For diag(3, 2), s = 13 and det = 6 give
    // sqrt((13 + 5) / 2) = 3, then 6 / 3 = 2.
    const double s = a * a + b * b + c * c + d * d, det = a * d - b * c;
    *big = std::sqrt((s + std::sqrt(s * s - 4 * det * det)) / 2);
    *small = std::fabs(det) / *big;
}

// For a pure rotation the two arguments are twice its sine and twice its cosine, so a quarter turn
// gives atan2(2, 0), 90 degrees.
double GlibcPolar(const mivolane_matrix *t) {
    return std::atan2(t->m[1][0] - t->m[0][1], t->m[0][0] + t->m[1][1]) * kDegree;
}

// Each pass runs one function over every matrix (interpolation from each
// matrix to the next, at t = 0.3).
void LibDecompose() {
    mivolane_parts p;
    for (const mivolane_matrix &t : gIn) {
        mivolane_decompose(&t, &p);
        gSink = p.sy;
    }
}
void PeerDecompose() {
    mivolane_parts p;
    for (const mivolane_matrix &t : gIn) {
        GlibcDecompose(&t, &p);
        gSink = p.sy;
    }
}
void LibInterpolate() {
    mivolane_matrix out;
    for (int i = 0; i + 1 < kMatrices; ++i) {
        mivolane_interpolate(&gIn[i], &gIn[i + 1], 0.3, 0, &out);
        gSink = out.m[1][1];
    }
}
void PeerInterpolate() {
    mivolane_matrix out;
    for (int i = 0; i + 1 < kMatrices; ++i) {
        GlibcInterpolate(&gIn[i], &gIn[i + 1], 0.3, &out);
        gSink = out.m[1][1];
    }
}
void LibSingular() {
    double b, s;
    for (const mivolane_matrix &t : gIn) {
        mivolane_singular_values(&t, &b, &s);
        gSink = s;
    }
}
void PeerSingular() {
    double b, s;
    for (const mivolane_matrix &t : gIn) {
        GlibcSingularValues(&t, &b, &s);
        gSink = s;
    }
}
void LibPolar() {
    double a = 0;
    for (const mivolane_matrix &t : gIn) {
        mivolane_polar_angle(&t, &a);
        gSink = a;
    }
}
void PeerPolar() {
    for (const mivolane_matrix &t : gIn)
        gSink = GlibcPolar(&t);
}

struct Pair {
    const char *name;
    void (*lib)();
    void (*peer)();
};

double Seconds(void (*f)()) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    std::mt19937_64 rng(30);
    std::uniform_real_distribution<double> u(-1, 1);
    gIn.resize(kMatrices);
    for (mivolane_matrix &t : gIn) {
        mivolane_set(&t, u(rng), u(rng), u(rng), u(rng), u(rng), u(rng), 0, 0, 1);
        // Negating the second column flips the sign of the determinant: the rows (1, 2) and (3, 4)
        // have -2, and (1, -2) and (3, -4) have 2.
        if (t.m[0][0] * t.m[1][1] - t.m[0][1] * t.m[1][0] < 0) // proper, for the polar angle
            t.m[0][1] = -t.m[0][1], t.m[1][1] = -t.m[1][1];
    }
    const Pair pairs[] = {{"decompose", LibDecompose, PeerDecompose},
                          {"interpolate", LibInterpolate, PeerInterpolate},
                          {"singular_values", LibSingular, PeerSingular},
                          {"polar_angle", LibPolar, PeerPolar}};
    const int n = int(sizeof pairs / sizeof pairs[0]);
    std::vector<std::vector<double>> ratio(n), lib(n), peer(n);
    for (const Pair &p : pairs) { // warm up
        p.lib();
        p.peer();
    }
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < n; ++k) {
            // The two passes run back to back, so a slow drift in clock speed touches both and
            // largely cancels in the ratio.
            const double tl = Seconds(pairs[k].lib), tp = Seconds(pairs[k].peer);
            lib[k].push_back(tl / kMatrices * 1e9);
            peer[k].push_back(tp / kMatrices * 1e9);
            ratio[k].push_back(tl / tp);
        }
    std::printf("%d random affine matrices, %d interleaved rounds: ns per call (median) and the ratio\n"
                "MivolaneC / the same with glibc (median, min - max)\n",
                kMatrices,
                rounds);
    std::printf("%-16s %10s %10s %8s %16s\n", "function", "MivolaneC", "glibc", "ratio", "min - max");
    for (int k = 0; k < n; ++k) {
        // Each vector is sorted on its own, so the median ratio need not equal the quotient of the
        // two median times printed beside it.
        for (std::vector<double> *v : {&ratio[k], &lib[k], &peer[k]})
            std::sort(v->begin(), v->end());
        // With 11 rounds this is index 5, five values on either side; an even count takes the
        // upper of the two middle values.
        const int mid = rounds / 2;
        std::printf("%-16s %10.1f %10.1f %8.1f %7.1f - %6.1f\n",
                    pairs[k].name,
                    lib[k][mid],
                    peer[k][mid],
                    ratio[k][mid],
                    ratio[k].front(),
                    ratio[k].back());
    }
    return 0;
}
