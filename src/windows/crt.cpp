// The symbols a compiler expects a C runtime to provide, for the builds of the
// DLLs that link no runtime at all.
#include <cstddef>

// Referenced by every object that uses floating point; its value is unused.
extern "C" int _fltused = 0;

// The compiler calls memcpy for block copies it does not expand inline (the
// matrix copies in an unoptimised build). A byte loop moves bits, never
// values, so signalling NaNs stay signalling; built freestanding, the loop is
// not turned back into a call to itself.
extern "C" void *__cdecl memcpy(void *to, const void *from, std::size_t n) {
    unsigned char *d = static_cast<unsigned char *>(to);
    const unsigned char *s = static_cast<const unsigned char *>(from);
    while (n--)
        *d++ = *s++;
    return to;
}

// The compiler clears local arrays with memset where it does not expand the
// clear inline (an unoptimised build).
extern "C" void *__cdecl memset(void *to, int byte, std::size_t n) {
    unsigned char *d = static_cast<unsigned char *>(to);
    while (n--)
        *d++ = static_cast<unsigned char>(byte);
    return to;
}
