// Loads, uses, unloads and reloads the library in one process, binding to
// the members by their exported names as a run-time client would. This
// program does not link the library, so dlclose really unloads it.
#include <dlfcn.h>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include <mivolane/TransMatrix3.h>

namespace {

// Itanium C++ ABI: a member function is a function taking `this` first.
using Ctor9 = void (*)(CTransMatrix3 *, double, double, double, double, double, double, double, double, double);
using RotateFn = void (*)(CTransMatrix3 *, double);
using InvertFn = void (*)(CTransMatrix3 *);
using TransformPointFn = void (*)(const CTransMatrix3 *, double, double, double *, double *);

struct Results {
    double x, y, rx, ry;
};

Results UseLibrary(void *lib) {
    auto ctor = reinterpret_cast<Ctor9>(dlsym(lib, "_ZN13CTransMatrix3C1Eddddddddd"));
    auto rotate = reinterpret_cast<RotateFn>(dlsym(lib, "_ZN13CTransMatrix36RotateEd"));
    auto invert = reinterpret_cast<InvertFn>(dlsym(lib, "_ZN13CTransMatrix36InvertEv"));
    auto map = reinterpret_cast<TransformPointFn>(dlsym(lib, "_ZNK13CTransMatrix314TransformPointEddPdS0_"));
    EXPECT_TRUE(ctor && rotate && invert && map) << dlerror();
    if (!(ctor && rotate && invert && map))
        return {};
    alignas(CTransMatrix3) unsigned char storage[sizeof(CTransMatrix3)];
    CTransMatrix3 *t = reinterpret_cast<CTransMatrix3 *>(storage);
    ctor(t, 49, 0, 3, 0, 49, -2, 0, 0.5, 49);
    rotate(t, 0.75);
    Results r;
    map(t, 1, 2, &r.x, &r.y);
    invert(t);
    map(t, r.x, r.y, &r.rx, &r.ry);
    return r;
}

bool IsLoaded() {
    void *probe = dlopen(MIVOLANE_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (probe)
        dlclose(probe);
    return probe != nullptr;
}

TEST(Loading, LoadUnloadLoadGivesTheSameBits) {
    ASSERT_FALSE(IsLoaded());
    void *first = dlopen(MIVOLANE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(first, nullptr) << dlerror();
    const Results a = UseLibrary(first);
    ASSERT_EQ(dlclose(first), 0);
    EXPECT_FALSE(IsLoaded()) << "nothing may keep the library resident";

    void *second = dlopen(MIVOLANE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(second, nullptr) << dlerror();
    const Results b = UseLibrary(second);
    ASSERT_EQ(dlclose(second), 0);

    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.rx) && std::isfinite(a.ry));
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

} // namespace
