// Compares two builds of the library bit for bit, for checking that a tuning
// changed no result: both are loaded side by side (each in its own link
// namespace), every member runs on the same random matrices and arguments,
// rich in signed zeros, infinities, NaNs, subnormals and extremes, and every
// result is compared by bit pattern (copies exactly; computed NaNs match any
// NaN, since their payload is not part of the interface).
//
//   mivolane-compare-builds OLD.so NEW.so [iterations]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <new>
#include <random>

#include "support/bits.h"
#include "support/calls.h"

namespace {

using mvmembers::Member;

// A member's exported function: the object's address first, as the C++ ABI
// passes it.
template <class F> struct Exported;
template <class R, class... A> struct Exported<R(A...)> { typedef R (*Type)(const void *, A...); };

// A matrix of build K: nine doubles like CTransMatrix3, whose members call
// that build's exports (none of them const here: the calls need not be).
template <int K> class Via {
public:
    typedef Via Self;
    static void *symbol[mvmembers::kMemberCount];

    template <class F> static F Fn(Member member) {
        F f;
        std::memcpy(&f, &symbol[member], sizeof f);
        return f;
    }

    Via() { Fn<void (*)(void *)>(mvmembers::kDefaultConstructor)(this); }
    Via(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21, double m22) {
        typedef void (*Nine)(void *, double, double, double, double, double, double, double, double, double);
        Fn<Nine>(mvmembers::kNineValueConstructor)(this, m00, m01, m02, m10, m11, m12, m20, m21, m22);
    }
    Via(double (*const rows)[3]) { Fn<void (*)(void *, double(*)[3])>(mvmembers::kArrayConstructor)(this, rows); }
    Via(const Via &other) { Fn<void (*)(void *, const void *)>(mvmembers::kCopyConstructor)(this, &other); }
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the build's operator= handles it
    Via &operator=(const Via &other) {
        return *static_cast<Via *>(Fn<void *(*)(void *, const void *)>(mvmembers::kAssignment)(this, &other));
    }
#define MIVOLANE_VIA_MEMBER(name, result, parameters, qualifier)                                                       \
  template <class... A> result name(const A &...a) {                                                                   \
    return Fn<typename Exported<result parameters>::Type>(mvmembers::k##name)(this, a...);                             \
  }
    MIVOLANE_SIGNATURES(MIVOLANE_VIA_MEMBER)
#undef MIVOLANE_VIA_MEMBER

    double m[3][3];
};
template <int K> void *Via<K>::symbol[mvmembers::kMemberCount];

// Loads a build into a link namespace of its own and finds every member.
template <int K> void Load(const char *path) {
    void *h = dlmopen(LM_ID_NEWLM, path, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        std::fprintf(stderr, "mivolane-compare-builds: %s\n", dlerror());
        std::exit(2);
    }
    for (int member = 0; member < mvmembers::kMemberCount; ++member) {
        const char *exported = mvmembers::kRows[member].symbol;
        if (!exported)
            continue;
        Via<K>::symbol[member] = dlsym(h, exported);
        if (!Via<K>::symbol[member]) {
            std::fprintf(stderr, "mivolane-compare-builds: missing export %s\n", exported);
            std::exit(2);
        }
    }
}

std::mt19937_64 rng(12345);
double special() {
    static const double v[] = {0.0,      -0.0,    1.0,   -1.0,   HUGE_VAL, -HUGE_VAL, std::nan(""),
                               1e-310,   -1e-310, 1e308, -1e308, 1e-6,     -1e-6,     1.000001,
                               0.999999, 2.0,     0.5,   3.0,    1e-160,   1e160};
    return v[rng() % (sizeof v / sizeof *v)];
}
double val() {
    switch (rng() % 4) {
    case 0:
        return special();
    case 1: {
        return mvbits::DoubleOf(rng());
    }
    default:
        return std::ldexp(double(int64_t(rng() >> 11)) / 9007199254740992.0, int(rng() % 40) - 20);
    }
}

// One call's inputs: the receiver's bits, the other matrix (Mult's argument,
// a copy's source, a constructor's values), the scalar arguments.
struct Inputs {
    Member member;
    double e[9], f[9], ar[6];
    bool self; // operator= onto itself
    int alias; // TransformPoint again with x written into row 1 at this column
};

struct Outcome {
    double m[9], other[9], scalar[3]; // the receiver and the other matrix afterwards; d, x, y
    int truth;
    bool ok;
};

template <int K> Outcome Run(const Inputs &in) {
    alignas(Via<K>) unsigned char target[sizeof(Via<K>)], source[sizeof(Via<K>)];
    std::memcpy(target, in.e, sizeof target);
    std::memcpy(source, in.f, sizeof source);
    Via<K> *t = reinterpret_cast<Via<K> *>(target);
    double rows[3][3];
    std::memcpy(rows, in.f, sizeof rows);
    mvmembers::Call<Via<K>> call{t, in.self ? t : reinterpret_cast<Via<K> *>(source), in.f, rows, in.ar};
    call.Run(in.member, [&target](const auto &...v) { new (target) Via<K>(v...); });
    Outcome o;
    if (in.member == mvmembers::kTransformPoint) // as the aliasing rule allows
        t->TransformPoint(in.ar[0], in.ar[1], &t->m[1][in.alias], &call.mappedY);
    std::memcpy(o.m, target, sizeof o.m);
    std::memcpy(o.other, source, sizeof o.other);
    o.scalar[0] = call.determinant;
    o.scalar[1] = call.mappedX;
    o.scalar[2] = call.mappedY;
    o.truth = call.predicate;
    o.ok = call.returnedReceiver;
    return o;
}

bool same(double a, double b) { return mvbits::SameResult(mvbits::BitsOf(a), mvbits::BitsOf(b)); }
bool bits(double a, double b) { return mvbits::BitsOf(a) == mvbits::BitsOf(b); }
long fails = 0, checks = 0;
void cmp(const char *member, const char *what, const double *a, const double *b, int n, bool exact = false) {
    for (int i = 0; i < n; ++i) {
        ++checks;
        if (!(exact ? bits(a[i], b[i]) : same(a[i], b[i]))) {
            if (fails++ < 10)
                std::printf("MISMATCH %s %s [%d] %a vs %a\n", member, what, i, a[i], b[i]);
        }
    }
}

const char *const kNames[mvmembers::kMemberCount] = {
#define MIVOLANE_MEMBER_NAME(name, ...) #name,
    MIVOLANE_MEMBERS(MIVOLANE_MEMBER_NAME)
#undef MIVOLANE_MEMBER_NAME
};

} // namespace

int main(int argc, char **argv) {
    long n = 300000;
    if (argc == 4) {
        char *end = nullptr;
        n = std::strtol(argv[3], &end, 10);
        if (*end || n <= 0) {
            std::fprintf(stderr, "mivolane-compare-builds: bad iteration count %s\n", argv[3]);
            return 2;
        }
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mivolane-compare-builds OLD.so NEW.so [iterations]\n");
        return 2;
    }
    Load<0>(argv[1]);
    Load<1>(argv[2]);
    for (long it = 0; it < n; ++it) {
        Inputs in;
        in.member = Member(rng() % mvmembers::kMemberCount);
        if (!mvmembers::InLibMivolane(in.member)) // MivolaneC's own: not in the builds compared
            continue;
        const int mode = static_cast<int>(rng() % 3);
        for (double &x : in.e)
            x = mode == 0
                    ? val()
                    : (mode == 1 ? std::ldexp(double(int64_t(rng() >> 11)) / 9007199254740992.0, int(rng() % 6) - 3)
                                 : (rng() % 3 ? double(int(rng() % 5) - 2) : val()));
        for (double &x : in.f)
            x = rng() % 2 ? val() : double(int(rng() % 5) - 2);
        for (double &x : in.ar)
            x = rng() % 2 ? val() : double(int(rng() % 7) - 3) * 0.5;
        in.self = in.member == mvmembers::kAssignment && rng() % 2;
        in.alias = static_cast<int>(rng() % 3);
        const Outcome a = Run<0>(in), b = Run<1>(in);
        const char *name = kNames[in.member];
        const bool copy = mvmembers::MovesBits(in.member);
        cmp(name, "matrix", a.m, b.m, 9, copy);
        cmp(name, "other matrix", a.other, b.other, 9, copy);
        cmp(name, "results", a.scalar, b.scalar, 3);
        ++checks;
        if (a.truth != b.truth || a.ok != b.ok) {
            if (fails++ < 10)
                std::printf("MISMATCH %s result %d/%d vs %d/%d\n", name, a.truth, a.ok, b.truth, b.ok);
        }
    }
    std::printf("%ld checks, %ld mismatches\n", checks, fails);
    return fails != 0;
}
