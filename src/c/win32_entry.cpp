// MivolaneC.dll's entry point (the linker's /ENTRY): the kernel is chosen on
// process attach, before the loader lets any client call in. The runtime-free
// DLL reads no environment, so no kernel is forced there.
#if defined(_WIN32)

#  include "kernels.h"

extern "C" int __stdcall MivolaneCStartup(void *module, unsigned long reason, void *reserved) {
    (void)module;
    (void)reserved;
    if (reason == 1) // process attach
        mivolane_c::Choose(nullptr);
    return 1;
}

#endif
