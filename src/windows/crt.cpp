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

// A function whose frame passes a page calls __chkstk first, with the frame's
// size in eax, to touch each page of it in order: Windows commits a stack
// one guard page at a time, and a store that skips a page faults. The exact
// engine's numbers are fixed buffers of a few kilobytes on the stack.
#if defined(__x86_64__) || defined(_M_X64)
// x64: probe from the caller's stack pointer down by rax; change no register.
__asm__(".text\n"
        ".globl __chkstk\n"
        "__chkstk:\n"
        "  pushq %rcx\n"
        "  pushq %rax\n"
        "  leaq 24(%rsp), %rcx\n"
        "1:\n"
        "  cmpq $0x1000, %rax\n"
        "  jb 2f\n"
        "  subq $0x1000, %rcx\n"
        "  testb %al, (%rcx)\n"
        "  subq $0x1000, %rax\n"
        "  jmp 1b\n"
        "2:\n"
        "  subq %rax, %rcx\n"
        "  testb %al, (%rcx)\n"
        "  popq %rax\n"
        "  popq %rcx\n"
        "  ret\n");
#elif defined(__i386__) || defined(_M_IX86)
// x86: probe likewise, then lower the caller's stack pointer by eax itself
// and return there; ecx is kept, eax is not.
__asm__(".text\n"
        ".globl __chkstk\n"
        "__chkstk:\n"
        "  pushl %ecx\n"
        "  leal 8(%esp), %ecx\n"
        "1:\n"
        "  cmpl $0x1000, %eax\n"
        "  jb 2f\n"
        "  subl $0x1000, %ecx\n"
        "  testb %al, (%ecx)\n"
        "  subl $0x1000, %eax\n"
        "  jmp 1b\n"
        "2:\n"
        "  subl %eax, %ecx\n"
        "  testb %al, (%ecx)\n"
        "  movl %esp, %eax\n"
        "  movl %ecx, %esp\n"
        "  movl (%eax), %ecx\n"
        "  pushl 4(%eax)\n"
        "  ret\n");
#endif
