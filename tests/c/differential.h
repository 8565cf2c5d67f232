// What the differential programs share: the four rounding modes as <cfenv>
// and MPFR name them, and how a double is compared (any NaN matches any NaN)
// and shown.
#ifndef MIVOLANE_TESTS_C_DIFFERENTIAL_H
#define MIVOLANE_TESTS_C_DIFFERENTIAL_H

#include <mpfr.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace mvdiff {

inline const int kFe[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
inline const mpfr_rnd_t kRnd[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
inline const char *const kModeName[4] = {"to nearest", "upward", "downward", "toward zero"};

inline uint64_t BitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

inline bool Same(double a, double b) { return (a != a && b != b) || BitsOf(a) == BitsOf(b); }

// Each value in hexadecimal, so that a difference shows in the last bit.
inline std::string Show(const double *v, int n) {
    std::string s;
    char buf[40];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%s%a", i ? " " : "", v[i]);
        s += buf;
    }
    return s;
}

} // namespace mvdiff

#endif
