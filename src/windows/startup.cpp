// The DLL's entry point (the linker's /ENTRY). It stands where a C runtime's
// DLL start-up would, and does for floating point what such a start-up does
// on 32-bit x86: on process attach it sets the loading thread's x87 precision
// to double (53-bit significands) and clears that thread's pending x87
// exception flags, leaving rounding, masks and every other thread alone. An
// existing program may rely on that after loading the DLL (the library's own
// arithmetic is SSE2 and unaffected). On x64 the ABI passes and returns
// doubles in SSE registers and no compiled code uses the x87, so a runtime's
// start-up leaves its state alone there, and so does this one: loading the
// x64 DLL changes no floating-point state. Then MivolaneEntry answers the
// loader.
#include "../entry.h"

#if defined(_MSC_VER) && !defined(__clang__)
#  include <float.h>
#endif

namespace {

void SetDoublePrecision() {
#if !defined(_M_IX86) && !defined(__i386__)
    // x64: nothing to set, see above.
#elif defined(_MSC_VER) && !defined(__clang__)
    _control87(_PC_53, _MCW_PC);
    _clear87();
#else
    // One block, flags cleared first: nothing in it waits on a pending
    // exception. The precision field is bits 8-9; 10b is 53 bits.
    unsigned short control;
    __asm__ volatile("fnstcw %0\n\t"
                     "fnclex\n\t"
                     "andw $0xfcff, %0\n\t"
                     "orw $0x0200, %0\n\t"
                     "fldcw %0"
                     : "=m"(control));
#endif
}

} // namespace

extern "C" int __stdcall MivolaneStartup(void *module, unsigned long reason, void *reserved) {
    if (reason == kProcessAttach)
        SetDoublePrecision();
    return MivolaneEntry(module, reason, reserved);
}
