// Process entry and the runtime pieces the compiler expects, for the
// freestanding test clients (no C runtime is linked).
#include "client.h"

extern "C" int _fltused = 0;

// The compiler emits calls to these for block copies and clears it does not
// expand inline. Built freestanding, the loops are not turned back into calls.
extern "C" void *__cdecl memcpy(void *to, const void *from, decltype(sizeof 0) n) {
    unsigned char *d = static_cast<unsigned char *>(to);
    const unsigned char *s = static_cast<const unsigned char *>(from);
    while (n--)
        *d++ = *s++;
    return to;
}

extern "C" void *__cdecl memset(void *to, int byte, decltype(sizeof 0) n) {
    unsigned char *d = static_cast<unsigned char *>(to);
    while (n--)
        *d++ = static_cast<unsigned char>(byte);
    return to;
}

extern "C" void __cdecl ClientEntry() {
    TestMain();
    const int failures = client::Failures();
    client::Print(failures ? "FAILED: " : "passed, 0 failures\n");
    if (failures) {
        client::PrintInt(failures);
        client::Print(" failures\n");
    }
    ExitProcess(failures ? 1 : 0);
}
