// MivolaneC.dll's entry point (the linker's /ENTRY). On process attach it
// makes the batch kernel choice, once, before the loader lets any client
// call in, so the kernel is never written while it is read. The environment
// override of the other platforms is not read: there is no C runtime here to
// read it with. Every notification succeeds.
#include "../../c/kernels.h"

extern "C" int __stdcall MivolaneCStartup(void *module, unsigned long reason, void *reserved) {
    (void)module;
    (void)reserved;
    if (reason == 1) // process attach
        mivolane_c::Choose(nullptr);
    return 1;
}
