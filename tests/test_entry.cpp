/*
 * Calls the library's load entry with named and arbitrary notification codes and expects 1 for
 * each.
 */
#include <gtest/gtest.h>

#include "entry.h"

namespace {

TEST(LoadEntry, ReportsSuccessForEveryNotification) {
    const unsigned long codes[] = {kProcessDetach, kProcessAttach, kThreadAttach, kThreadDetach, 4, 7, 0xFFFFFFFFul};
    int module = 0;
    for (unsigned long code : codes)
        EXPECT_EQ(MivolaneEntry(&module, code, nullptr), 1) << "code " << code;
}

} // namespace
