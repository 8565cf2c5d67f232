#include "entry.h"

// Nothing to set up or release: matrices live in the clients' storage and the
// library keeps no state, so every notification, known or not, succeeds.
extern "C" int MIVOLANE_ENTRY_CC MivolaneEntry(void *module, unsigned long reason, void *reserved) {
    (void)module;
    (void)reason;
    (void)reserved;
    return 1;
}
