// Turns mismatches from the shared case runner into GoogleTest failures that
// show both values as bit patterns, so a failure can be replayed exactly.
#ifndef MIVOLANE_TESTS_REPORT_H
#define MIVOLANE_TESTS_REPORT_H

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "cases/runner.h"

inline std::string Hex(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a (0x%016" PRIx64 ")", d, static_cast<std::uint64_t>(mvcases::BitsOf(d)));
    return buf;
}

struct GTestSink {
    int failures = 0;
    void operator()(const mvcases::Mismatch &m) {
        ++failures;
        ADD_FAILURE() << m.table << " / " << m.name << ": " << m.what
                      << (m.index >= 0 ? " " + std::to_string(m.index) : std::string()) << "\n  got  " << Hex(m.got)
                      << "\n  want " << Hex(m.want);
    }
};

// Bit-for-bit comparison of two doubles, with any NaN matching any NaN.
#define EXPECT_SAME_RESULT(got, want)                                                                                  \
  EXPECT_TRUE(mvcases::SameResult((got), (want))) << "got " << Hex(got) << ", want " << Hex(want)
// Exact bit patterns, NaN payloads included: for the paths that only move bits.
#define EXPECT_SAME_BITS(got, want)                                                                                    \
  EXPECT_EQ(mvcases::BitsOf(got), mvcases::BitsOf(want)) << "got " << Hex(got) << ", want " << Hex(want)

#endif
