// libFuzzer target: the bytes choose a member, a rounding mode, the receiver,
// Mult's argument and the scalar arguments; the library must agree with the
// reference model bit for bit.
//
// Layout: byte 0 the member's number (support/members.h), byte 1 mode, then
// up to 24 little-endian doubles (receiver, argument, six scalars); missing
// bytes read as zero.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check.h"
#include "real.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    mvmodel::UseBinary64Range();
    std::string report;
    if (!mvdiff::SelfCheck(report)) {
        std::fprintf(stderr, "the reference model fails its own checks\n%s", report.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    mvdiff::Case c;
    c.member = mvmembers::MemberNumbered(data[0] % mvdiff::kMemberCount); // by number: seeds outlive row moves
    c.mode = data[1] % mvdiff::kModeCount;
    std::uint8_t values[24 * 8] = {};
    std::memcpy(values, data + 2, size - 2 < sizeof values ? size - 2 : sizeof values);
    for (int i = 0; i < 24; ++i) {
        mvdiff::Bits v = 0;
        for (int byte = 7; byte >= 0; --byte)
            v = (v << 8) | values[i * 8 + byte];
        (i < 9 ? c.a[i] : i < 18 ? c.b[i - 9] : c.arg[i - 18]) = v;
    }
    std::string report;
    if (!mvdiff::Check(c, report)) {
        std::fprintf(stderr, "library and model differ:\n%s", report.c_str());
        std::abort();
    }
    return 0;
}
