// What every freestanding test client shares: output to the console, a
// failure count that becomes the exit code, and the process entry that runs
// the client's TestMain.
#ifndef MIVOLANE_TESTS_CLIENT_H
#define MIVOLANE_TESTS_CLIENT_H

#include "win32.h"

namespace client {

inline void Print(const char *s) {
    DWORD n = 0;
    while (s[n])
        ++n;
    DWORD written;
    WriteFile(GetStdHandle(kStdOutputHandle), s, n, &written, nullptr);
}

// unsigned long is 32 bits in both Windows ABIs: no 64-bit division, which
// on x86 would need the runtime's helper.
inline void PrintUnsigned(unsigned long v) {
    char buf[16];
    char *p = buf + sizeof buf;
    *--p = 0;
    do
        *--p = static_cast<char>('0' + v % 10);
    while (v /= 10);
    Print(p);
}

inline void PrintInt(long v) {
    if (v < 0) {
        Print("-");
        PrintUnsigned(0ul - static_cast<unsigned long>(v));
        return;
    }
    PrintUnsigned(static_cast<unsigned long>(v));
}

inline void PrintHex(unsigned long long v, int digits) {
    char buf[20] = "0x";
    for (int i = 0; i < digits; ++i)
        buf[2 + i] = "0123456789abcdef"[(v >> (4 * (digits - 1 - i))) & 15];
    buf[2 + digits] = 0;
    Print(buf);
}

inline void PrintBits(double d) {
    unsigned long long u;
    __builtin_memcpy(&u, &d, sizeof u);
    PrintHex(u, 16);
}

// Failed checks so far; the process exits with 1 if there is any.
inline int &Failures() {
    static int failures = 0;
    return failures;
}

inline void Fail(const char *what) {
    ++Failures();
    Print("FAIL: ");
    Print(what);
    Print("\n");
}

inline void Check(bool ok, const char *what) {
    if (!ok)
        Fail(what);
}

inline bool SameBits(double a, double b) {
    unsigned long long x, y;
    __builtin_memcpy(&x, &a, sizeof x);
    __builtin_memcpy(&y, &b, sizeof y);
    return x == y;
}

inline bool SameText(const char *a, const char *b) {
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The SSE rounding control (MXCSR bits 13-14) for to nearest, upward,
// downward, toward zero; exceptions stay masked.
inline void SetMode(int mode) {
    const unsigned control[4] = {0x0000, 0x4000, 0x2000, 0x6000};
    const unsigned mxcsr = 0x1f80 | control[mode];
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
}

// Opens the file of that name next to this program (and the DLL) for reading.
inline HANDLE OpenBeside(const char *name) {
    char path[300];
    DWORD n = GetModuleFileNameA(nullptr, path, 260);
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/')
        --n;
    DWORD k = 0;
    for (; name[k] && n + k < sizeof path - 1; ++k)
        path[n + k] = name[k];
    path[n + k] = 0;
    return CreateFileA(path, kGenericRead, kFileShareRead, nullptr, kOpenExisting, 0, nullptr);
}

} // namespace client

// Each client defines this; its failures decide the exit code.
void TestMain();

#endif
