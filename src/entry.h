// The library's load and unload entry. On Windows the DLL's entry point
// (src/windows/startup.cpp) hands it every loader notification; elsewhere no
// loader calls it, and it stays a hidden function of the same shape so that
// every platform builds the same code.
#ifndef MIVOLANE_ENTRY_H
#define MIVOLANE_ENTRY_H

#if defined(_WIN32)
#  define MIVOLANE_ENTRY_CC __stdcall
#else
#  define MIVOLANE_ENTRY_CC
#endif

// Notification codes the loader passes in `reason`.
enum { kProcessDetach = 0, kProcessAttach = 1, kThreadAttach = 2, kThreadDetach = 3 };

extern "C" int MIVOLANE_ENTRY_CC MivolaneEntry(void *module, unsigned long reason, void *reserved);

#endif
