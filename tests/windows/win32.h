// The few Win32 functions the test clients call, declared by hand: the clients
// are freestanding (no SDK, no C runtime) and link import libraries that the
// build makes from kernel32.def and version.def.
#ifndef MIVOLANE_TESTS_WIN32_H
#define MIVOLANE_TESTS_WIN32_H

typedef void *HANDLE;
typedef void *HMODULE;
typedef int BOOL;
typedef unsigned long DWORD;
typedef int(__stdcall *FARPROC)();

const DWORD kStdOutputHandle = static_cast<DWORD>(-11);
const DWORD kGenericRead = 0x80000000, kFileShareRead = 1, kOpenExisting = 3;
const HANDLE kInvalidHandle = reinterpret_cast<HANDLE>(static_cast<__INTPTR_TYPE__>(-1));
const DWORD kStdErrorHandle = static_cast<DWORD>(-12);

extern "C" {
__declspec(dllimport) HANDLE __stdcall GetStdHandle(DWORD which);
__declspec(dllimport) BOOL
    __stdcall WriteFile(HANDLE file, const void *data, DWORD size, DWORD *written, void *overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned code);
__declspec(dllimport) HMODULE __stdcall LoadLibraryA(const char *name);
__declspec(dllimport) BOOL __stdcall FreeLibrary(HMODULE module);
__declspec(dllimport) FARPROC __stdcall GetProcAddress(HMODULE module, const char *nameOrOrdinal);
__declspec(dllimport) HMODULE __stdcall GetModuleHandleA(const char *name);
__declspec(dllimport) DWORD __stdcall GetModuleFileNameA(HMODULE module, char *path, DWORD size);
__declspec(dllimport) HANDLE __stdcall CreateFileA(
    const char *path, DWORD access, DWORD share, void *security, DWORD disposition, DWORD flags, HANDLE model);
__declspec(dllimport) BOOL __stdcall ReadFile(HANDLE file, void *data, DWORD size, DWORD *read, void *overlapped);
__declspec(dllimport) BOOL __stdcall CloseHandle(HANDLE handle);

__declspec(dllimport) DWORD __stdcall GetFileVersionInfoSizeA(const char *path, DWORD *zero);
__declspec(dllimport) BOOL __stdcall GetFileVersionInfoA(const char *path, DWORD ignored, DWORD size, void *data);
__declspec(dllimport) BOOL
    __stdcall VerQueryValueA(const void *block, const char *subBlock, void **value, unsigned *size);
}

// GetProcAddress takes an ordinal in place of a name as a pointer value
// below 0x10000.
inline const char *ByOrdinal(unsigned ordinal) {
    return reinterpret_cast<const char *>(static_cast<__UINTPTR_TYPE__>(ordinal));
}

// Member functions' calling convention: __thiscall on x86; x64 has one
// convention for everything, `this` first.
#if defined(_M_IX86)
#  define CLIENT_THISCALL __thiscall
#else
#  define CLIENT_THISCALL
#endif

#endif
