// The native side of the package's tests: the native library's results for
// what the JavaScript tests compute in WebAssembly.
//
//   mivolane-js-oracle tables                        the shared case tables as JSON
//   mivolane-js-oracle digests SEED CASES            per-member digests of the random cases
//   mivolane-js-oracle results SEED MEMBER FROM N    the results of N cases, one line each
//   mivolane-js-oracle rotate FILE...                Rotate on each angle of the files
//   mivolane-js-oracle bench POINTS RUNS SHAPE       ns per point of mivolane_map_points
//                                                    (SHAPE: affine or projective)
//
// The random cases come from the generator of js/test/model.mjs, written
// here again in C++: 32-bit integer steps only, so that both sides draw the
// same inputs from a seed.
#include <mivolane/mivolane.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cases/rotate.h"
#include "cases/tables.h"
#include "support/bits.h"

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

using mvbits::BitsOf;
using mvbits::DoubleOf;

// ---------------------------------------------------------------------------
// The shared case tables, every double as its bit pattern "0x...".

void Hex(double d) { std::printf("\"0x%016" PRIx64 "\"", BitsOf(d)); }

void HexList(const double *v, int n) {
    std::printf("[");
    for (int i = 0; i < n; ++i) {
        std::printf(i ? "," : "");
        Hex(v[i]);
    }
    std::printf("]");
}

// A JSON list of matrices.
template <size_t n> void Matrices(const char *key, const mvcases::Matrix (&table)[n]) {
    std::printf("\"%s\":[", key);
    for (size_t i = 0; i < n; ++i) {
        std::printf(i ? ",\n" : "\n");
        HexList(table[i].e, 9);
    }
    std::printf("],");
}

// A JSON list of named cases: {"name":..., then what fields(c) prints}.
// Case names are plain ASCII without quotes or backslashes.
template <class Case, size_t n, class Fields> void Named(const char *key, const Case (&table)[n], Fields fields) {
    std::printf("\"%s\":[", key);
    for (size_t i = 0; i < n; ++i) {
        std::printf("%s{\"name\":\"%s\",", i ? ",\n" : "\n", table[i].name);
        fields(table[i]);
        std::printf("}");
    }
    std::printf("],");
}

void Tables() {
    using namespace mvcases;
    std::printf("{");
    Matrices("copy", kCopySources);
    Matrices("identityVictims", kIdentityVictims);
    Named("point", kPointCases, [](const PointCase &c) {
        std::printf("\"m\":");
        HexList(c.m.e, 9);
        const double v[4] = {c.x, c.y, c.X, c.Y};
        std::printf(",\"xyXY\":");
        HexList(v, 4);
    });
    Named("matrix", kMatrixCases, [](const MatrixCase &c) {
        std::printf("\"start\":");
        HexList(c.start.e, 9);
        std::printf(",\"steps\":[");
        bool first = true;
        for (const Step &s : c.steps) {
            if (s.op == kEnd)
                continue;
            std::printf("%s{\"op\":\"%s\",\"args\":", first ? "" : ",", InfoOf(s.op).label);
            first = false;
            HexList(s.a, InfoOf(s.op).args);
            std::printf("}");
        }
        std::printf("],\"expected\":");
        HexList(c.expected.e, 9);
        std::printf(",\"probes\":[");
        for (int p = 0; p < c.probeCount; ++p) {
            const Probe &pr = c.probes[p];
            const double v[4] = {pr.x, pr.y, pr.X, pr.Y};
            std::printf(p ? "," : "");
            HexList(v, 4);
        }
        std::printf("]");
    });
    Named("determinant", kDeterminantCases, [](const DeterminantCase &c) {
        std::printf("\"m\":");
        HexList(c.m.e, 9);
        std::printf(",\"det\":");
        Hex(c.det);
    });
    Named("predicate", kPredicateCases, [](const PredicateCase &c) {
        std::printf("\"m\":");
        HexList(c.m.e, 9);
        std::printf(",\"diagonal\":%d,\"identity\":%d,\"unitLinear\":%d", c.diagonal, c.identity, c.sample);
    });
    // Rotate's MPFR table in round-to-nearest, the one mode WebAssembly has.
    std::printf("\"rotate\":[");
    bool first = true;
    for (const RotateCase &c : kRotateCases) {
        std::printf("%s[\"0x%016llx\",\"0x%016llx\",\"0x%016llx\"]", first ? "\n" : ",\n", c.angle, c.sin[0], c.cos[0]);
        first = false;
    }
    std::printf("]}\n");
}

// ---------------------------------------------------------------------------
// The random cases (as js/test/model.mjs draws them).

struct Rng {
    u32 state;
    u32 Next() {
        state += 0x9e3779b9u;
        u32 z = state;
        z = (z ^ (z >> 16)) * 0x85ebca6bu;
        z = (z ^ (z >> 13)) * 0xc2b2ae35u;
        return z ^ (z >> 16);
    }
};

// clang-format off
const double kSpecials[] = {0.0, -0.0, __builtin_inf(), -__builtin_inf(), __builtin_nan(""), 0x1p-1074, -0x1p-1074,
                            0x1.fffffffffffffp+1023, -0x1.fffffffffffffp+1023, 0x1p-1022, 1.0, -1.0, 0.5, 2.0,
                            1e-6, -1e-6};
// clang-format on
const u32 kSpecialCount = sizeof kSpecials / sizeof kSpecials[0];

// 0, 1 or -1 moved by a multiple of 2^-24 within about 2e-6: both sides of
// the predicates' tolerance.
double Near(Rng &r) {
    const double bases[3] = {0.0, 1.0, -1.0};
    const double base = bases[r.Next() % 3];
    return base + (double(r.Next() % 65) - 32.0) * 0x1p-24;
}

double Pick(Rng &r, bool near) {
    if (near)
        return Near(r);
    const u32 kind = r.Next() % 16;
    if (kind == 0)
        return kSpecials[r.Next() % kSpecialCount];
    if (kind == 1)
        return double(r.Next() % 17) - 8.0;
    if (kind == 2) {
        const u64 high = r.Next();
        return DoubleOf((high << 32) | r.Next());
    }
    if (kind == 3)
        return Near(r);
    const u64 sign = r.Next() & 1u;
    const u64 exponent = 1023 + r.Next() % 41 - 20;
    const u64 high = (sign << 31) | (exponent << 20) | (r.Next() & 0xfffffu);
    return DoubleOf((high << 32) | r.Next());
}

struct Case {
    double a[9], b[9], s[6];
};

const u32 kRotateDeg = 18; // its index in kMembers below

Case Generate(u32 seed, u32 member, u32 index) {
    Rng r{seed ^ ((member + 1) * 0x27d4eb2du) ^ (index * 0x165667b1u)};
    r.Next();
    Case c;
    const bool near = r.Next() % 4 == 0;
    for (double &v : c.a)
        v = Pick(r, near);
    for (double &v : c.b)
        v = Pick(r, false);
    for (double &v : c.s)
        v = Pick(r, false);
    // Half of rotateDeg's angles are multiples of 15 degrees within two turns.
    if (member == kRotateDeg && r.Next() % 2 == 0)
        c.s[0] = (double(r.Next() % 97) - 48.0) * 15.0;
    return c;
}

// The members the package offers, in the order of model.mjs, and each one's
// results: the nine entries, or the scalar results.
// clang-format off
const char *const kMembers[] = {"new", "from", "identity", "copy", "translate", "scale", "rotate", "xShear", "yShear",
                                "affine", "mult", "multSelf", "invert", "determinant", "transformPoint", "isDiagonal",
                                "isIdentity", "isUnitLinear", "rotateDeg", "decompose", "singularValues", "polarAngle",
                                "compose", "interpolate"};
// clang-format on
const u32 kMemberCount = sizeof kMembers / sizeof kMembers[0];
const u32 kDecompose = kRotateDeg + 1, kSingularValues = kRotateDeg + 2, kPolarAngle = kRotateDeg + 3,
          kCompose = kRotateDeg + 4, kInterpolate = kRotateDeg + 5;
static_assert(kMemberCount == kInterpolate + 1, "each member has its case in Run");

// decompose's and interpolate's matrices: their last row made 0, 0, 1 unless
// s[5] is negative, so that most cases are taken apart and some refused.
void MakeAffine(mivolane_matrix *t, const double *s) {
    if (!(s[5] < 0)) {
        t->m[2][0] = 0;
        t->m[2][1] = 0;
        t->m[2][2] = 1;
    }
}

int MemberIndex(const char *name) {
    for (u32 i = 0; i < kMemberCount; ++i)
        if (std::strcmp(kMembers[i], name) == 0)
            return int(i);
    return -1;
}

std::vector<double> Run(u32 member, const Case &c) {
    mivolane_matrix t, b;
    mivolane_set(&t, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8]);
    mivolane_set(&b, c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5], c.b[6], c.b[7], c.b[8]);
    const double *s = c.s;
    double rows[3][3];
    std::memcpy(rows, c.a, sizeof rows);
    switch (member) {
    case 0:
        break;
    case 1:
        mivolane_set_rows(&t, rows);
        break;
    case 2:
        mivolane_identity(&t);
        break;
    case 3:
        mivolane_copy(&b, &t);
        t = b;
        break;
    case 4:
        mivolane_translate(&t, s[0], s[1]);
        break;
    case 5:
        mivolane_scale(&t, s[0], s[1]);
        break;
    case 6:
        mivolane_rotate(&t, s[0]);
        break;
    case 7:
        mivolane_xshear(&t, s[0]);
        break;
    case 8:
        mivolane_yshear(&t, s[0]);
        break;
    case 9:
        mivolane_affine(&t, s[0], s[1], s[2], s[3], s[4], s[5]);
        break;
    case 10:
        mivolane_mult(&t, &b);
        break;
    case 11:
        mivolane_mult(&t, &t);
        break;
    case 12:
        mivolane_invert(&t);
        break;
    case 13:
        return {mivolane_determinant(&t)};
    case 14: {
        double x, y;
        mivolane_transform_point(&t, s[0], s[1], &x, &y);
        return {x, y};
    }
    case 15:
        return {double(mivolane_is_diagonal(&t))};
    case 16:
        return {double(mivolane_is_identity(&t))};
    case 17:
        return {double(mivolane_is_unit_linear(&t))};
    case kRotateDeg:
        mivolane_rotate_deg(&t, s[0]);
        break;
    case kDecompose: {
        MakeAffine(&t, s);
        mivolane_parts p;
        if (!mivolane_decompose(&t, &p))
            return {std::nan("")}; // a refusal
        return {p.tx, p.ty, p.angle, p.sx, p.sy, p.k};
    }
    case kSingularValues: {
        MakeAffine(&t, s);
        double largest, smallest;
        if (!mivolane_singular_values(&t, &largest, &smallest))
            return {std::nan("")};
        return {largest, smallest};
    }
    case kPolarAngle: {
        MakeAffine(&t, s);
        double angle;
        if (!mivolane_polar_angle(&t, &angle))
            return {std::nan("")};
        return {angle};
    }
    case kCompose: {
        const mivolane_parts p = {s[0], s[1], s[2], s[3], s[4], s[5]};
        mivolane_compose(&p, &t);
        break;
    }
    case kInterpolate: {
        // t in (-1, 1), turns from the sign and size of s[4].
        MakeAffine(&t, s);
        MakeAffine(&b, s);
        if (!mivolane_interpolate(&t, &b, std::fmod(s[0], 1.0), s[4] < 0 ? -1 : s[4] > 1 ? 1 : 0, &t))
            return {std::nan("")};
        break;
    }
    }
    return std::vector<double>(&t.m[0][0], &t.m[0][0] + 9);
}

// Any NaN hashes as the one quiet NaN: a NaN's sign and payload are not
// part of the results.
u64 Canonical(double d) { return d != d ? 0x7ff8000000000000u : BitsOf(d); }

struct Digest {
    u32 h1 = 0x811c9dc5u, h2 = 0x9747b28cu;
    void Add(u64 bits) {
        for (u32 word : {u32(bits >> 32), u32(bits)}) {
            h1 = (h1 ^ word) * 0x01000193u;
            h2 = ((h2 ^ word) * 0x5bd1e995u) ^ (h2 >> 13);
        }
    }
    void Print() const { std::printf("\"%08" PRIx32 "%08" PRIx32 "\"", h1, h2); }
};

const u32 kBlock = 1000;

void Digests(u32 seed, u32 cases) {
    std::printf("{\"seed\":%" PRIu32 ",\"cases\":%" PRIu32 ",\"block\":%" PRIu32 ",\"members\":{", seed, cases, kBlock);
    for (u32 member = 0; member < kMemberCount; ++member) {
        Digest all, block;
        std::printf("%s\n\"%s\":{\"blocks\":[", member ? "," : "", kMembers[member]);
        // A tenth for decompose, interpolate and their kin, as model.mjs's caseCount.
        const bool tenth =
            member == kDecompose || member == kSingularValues || member == kPolarAngle || member == kInterpolate;
        const u32 n = tenth ? cases / 10 : cases;
        for (u32 i = 0; i < n; ++i) {
            for (double v : Run(member, Generate(seed, member, i))) {
                all.Add(Canonical(v));
                block.Add(Canonical(v));
            }
            if ((i + 1) % kBlock == 0 || i + 1 == n) {
                std::printf(i + 1 > kBlock ? "," : "");
                block.Print();
                block = Digest();
            }
        }
        std::printf("],\"digest\":");
        all.Print();
        std::printf("}");
    }
    std::printf("}}\n");
}

void Results(u32 seed, u32 member, u32 from, u32 count) {
    for (u32 i = from; i < from + count; ++i) {
        std::printf("%" PRIu32, i);
        for (double v : Run(member, Generate(seed, member, i)))
            std::printf(" 0x%016" PRIx64, Canonical(v));
        std::printf("\n");
    }
}

// The files hold one angle a line in C99 hexadecimal form, # starting a
// comment. Each angle, then the identity turned by it: m00, m01, m10, m11.
bool Rotate(int count, char **files) {
    for (int f = 0; f < count; ++f) {
        std::FILE *in = std::fopen(files[f], "r");
        if (!in) {
            std::fprintf(stderr, "mivolane-js-oracle: cannot read %s\n", files[f]);
            return false;
        }
        char line[512];
        while (std::fgets(line, sizeof line, in)) {
            char *end = nullptr;
            const double angle = std::strtod(line, &end);
            if (line[0] == '#' || end == line)
                continue;
            mivolane_matrix t;
            mivolane_identity(&t);
            mivolane_rotate(&t, angle);
            std::printf("0x%016" PRIx64, BitsOf(angle));
            for (double v : {t.m[0][0], t.m[0][1], t.m[1][0], t.m[1][1]})
                std::printf(" 0x%016" PRIx64, Canonical(v));
            std::printf("\n");
        }
        std::fclose(in);
    }
    return true;
}

// The kernel chosen at load (MIVOLANE_KERNEL=sse2 forces SSE2) on a
// projective or an affine matrix, into an array written before (by a
// first, untimed run); the best of `runs` runs.
void Bench(size_t points, int runs, bool affine) {
    mivolane_matrix t;
    mivolane_set(&t, 1.5, -0.25, 3, 0.5, 2, -1, affine ? 0 : 1e-3, affine ? 0 : 2e-3, 1);
    std::vector<double> xy(2 * points), out(2 * points);
    Rng r{12345};
    for (double &v : xy)
        v = double(r.Next() % 20001) / 10.0 - 1000.0;
    mivolane_map_points(&t, xy.data(), out.data(), points);
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        mivolane_map_points(&t, xy.data(), out.data(), points);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best)
            best = took.count();
    }
    std::printf("{\"kernel\":\"%s\",\"points\":%zu,\"nsPerPoint\":%.4f,\"check\":\"0x%016" PRIx64 "\"}\n",
                mivolane_kernel(),
                points,
                best / double(points),
                BitsOf(out[2 * points - 1]));
}

int Usage() {
    std::fprintf(stderr,
                 "usage: mivolane-js-oracle tables | digests SEED CASES | results SEED MEMBER FROM N | "
                 "rotate FILE... | bench POINTS RUNS affine|projective\n");
    return 2;
}

bool Number(const char *text, u64 &value) {
    char *end = nullptr;
    value = std::strtoull(text, &end, 0);
    return *text != '\0' && *end == '\0' && value <= 0xffffffffu;
}

} // namespace

int main(int argc, char **argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    u64 n[4] = {};
    if (command == "tables" && argc == 2) {
        Tables();
        return 0;
    }
    if (command == "digests" && argc == 4 && Number(argv[2], n[0]) && Number(argv[3], n[1])) {
        Digests(u32(n[0]), u32(n[1]));
        return 0;
    }
    if (command == "results" && argc == 6 && Number(argv[2], n[0]) && Number(argv[4], n[1]) && Number(argv[5], n[2])) {
        const int member = MemberIndex(argv[3]);
        if (member < 0) {
            std::fprintf(stderr, "mivolane-js-oracle: unknown member '%s'\n", argv[3]);
            return 2;
        }
        Results(u32(n[0]), u32(member), u32(n[1]), u32(n[2]));
        return 0;
    }
    if (command == "rotate" && argc >= 3)
        return Rotate(argc - 2, argv + 2) ? 0 : 1;
    const std::string shape = argc == 5 ? argv[4] : "";
    if (command == "bench" && argc == 5 && Number(argv[2], n[0]) && n[0] > 0 && Number(argv[3], n[1]) && n[1] > 0 &&
        (shape == "affine" || shape == "projective")) {
        Bench(size_t(n[0]), int(n[1]), shape == "affine");
        return 0;
    }
    return Usage();
}
