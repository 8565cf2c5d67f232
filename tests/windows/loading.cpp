// Binds to Mivolane.dll at run time only, as a Microsoft-ABI program that
// knows just the exported names does: every member by decorated name and by
// ordinal, called through CLIENT_THISCALL pointers. Unloads the DLL, loads it
// again and must get the same bits; then calls the DLL's entry point, found
// through its PE header, with several notification codes. Each load sets the
// loading thread's x87 precision to double and clears its pending x87
// exception flags, as a C runtime's start-up would, and touches nothing else
// of the floating-point state; on x64, where no code uses the x87, loading
// touches no floating-point state at all.
#include "client.h"

namespace {

const char *const kLibrary = "Mivolane.dll";

#include "exports.h"

// The members as the Microsoft ABI calls them: on x86 `this` in ecx, the rest
// on the stack, popped by the callee; on x64 `this` is the first argument of
// the one calling convention. Constructors and operator= return `this`.
struct Matrix {
    double m[9];
};
struct Api {
    Matrix *(CLIENT_THISCALL *copyConstruct)(Matrix *, const Matrix &);
    Matrix *(CLIENT_THISCALL *nineConstruct)(
        Matrix *, double, double, double, double, double, double, double, double, double);
    Matrix *(CLIENT_THISCALL *arrayConstruct)(Matrix *, double (*)[3]);
    Matrix *(CLIENT_THISCALL *defaultConstruct)(Matrix *);
    Matrix *(CLIENT_THISCALL *assign)(Matrix *, const Matrix &);
    void(CLIENT_THISCALL *affine)(Matrix *, double, double, double, double, double, double);
    double(CLIENT_THISCALL *determinant)(Matrix *);
    void(CLIENT_THISCALL *identity)(Matrix *);
    void(CLIENT_THISCALL *invert)(Matrix *);
    int(CLIENT_THISCALL *isDiagnoal)(Matrix *);
    int(CLIENT_THISCALL *isIdentity)(Matrix *);
    int(CLIENT_THISCALL *isSample)(Matrix *);
    void(CLIENT_THISCALL *mult)(Matrix *, const Matrix &);
    void(CLIENT_THISCALL *rotate)(Matrix *, double);
    void(CLIENT_THISCALL *scale)(Matrix *, double, double);
    void(CLIENT_THISCALL *transformPoint)(const Matrix *, double, double, double *, double *);
    void(CLIENT_THISCALL *translate)(Matrix *, double, double);
    void(CLIENT_THISCALL *xShear)(Matrix *, double);
    void(CLIENT_THISCALL *yShear)(Matrix *, double);
};
static_assert(sizeof(Api) == sizeof(FARPROC[19]), "one pointer per export, in ordinal order");

// Resolves all nineteen exports, by name or by ordinal; both must agree.
bool Bind(HMODULE dll, bool byOrdinal, Api &api) {
    FARPROC procs[19];
    bool ok = true;
    for (unsigned k = 0; k < 19; ++k) {
        const FARPROC named = GetProcAddress(dll, kExports[k]);
        const FARPROC numbered = GetProcAddress(dll, ByOrdinal(k + 1));
        if (!named || named != numbered) {
            client::Fail(named ? "name and ordinal give different functions" : "export not found by name");
            client::Print("  ");
            client::Print(kExports[k]);
            client::Print(" @");
            client::PrintInt(k + 1);
            client::Print("\n");
            ok = false;
        }
        procs[k] = byOrdinal ? numbered : named;
    }
    __builtin_memcpy(&api, procs, sizeof api);
    return ok;
}

// Every value the run produces, in order, for the bit-for-bit comparison of
// two loads.
struct Results {
    double v[64];
    int n = 0;
    void Add(double d) {
        if (n < 64)
            v[n] = d;
        ++n;
    }
    void Add(const Matrix &t) {
        for (double d : t.m)
            Add(d);
    }
};

void Exercise(const Api &api, Results &out) {
    const double snan = __builtin_nans("0x5a5a5");
    Matrix a, b, c, d;
    client::Check(api.defaultConstruct(&a) == &a, "default constructor returns this");
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k)
        client::Check(client::SameBits(a.m[k], identity[k]), "default constructor gives the identity");
    client::Check(api.isIdentity(&a) == 1 && api.isDiagnoal(&a) == 1 && api.isSample(&a) == 1,
                  "the identity passes all three predicates");

    // Copies move bits: a signalling NaN and -0 come through every path.
    client::Check(api.nineConstruct(&b, snan, -0.0, 3, 0.1, 3, 0.1, 0.3, 0.7, 2) == &b,
                  "nine-value constructor returns this");
    client::Check(api.copyConstruct(&c, b) == &c, "copy constructor returns this");
    double rows[3][3];
    __builtin_memcpy(rows, b.m, sizeof rows);
    client::Check(api.arrayConstruct(&d, rows) == &d, "array constructor returns this");
    client::Check(api.assign(&a, d) == &a, "operator= returns the receiver");
    for (int k = 0; k < 9; ++k)
        client::Check(client::SameBits(c.m[k], b.m[k]) && client::SameBits(d.m[k], b.m[k]) &&
                          client::SameBits(a.m[k], b.m[k]),
                      "a copy changed a bit");
    client::Check(client::SameBits(b.m[0], snan) && client::SameBits(b.m[1], -0.0),
                  "nine-value constructor stored other bits");
    out.Add(a);

    // The determinant of the rows (1, 3, 0.7), (0.1, 3, 0.1), (0.3, 0.7, 2).
    a.m[0] = 1;
    a.m[1] = 3;
    a.m[2] = 0.7;
    const double det = api.determinant(&a);
    client::Check(client::SameBits(det, 0x1.35b22d0e56041p+2), "determinant, summed along column 0");
    out.Add(det);

    api.invert(&a);
    out.Add(a);
    api.identity(&b);
    api.translate(&b, 2.5, -1);
    api.scale(&b, 3, 0.5);
    api.rotate(&b, 0.5);
    api.xShear(&b, 0.25);
    api.yShear(&b, -0.75);
    api.affine(&b, 1, 0.5, -0.5, 1, 7, 9);
    api.mult(&b, a);
    out.Add(b);
    double x = 0, y = 0;
    api.transformPoint(&b, 1.25, -3, &x, &y);
    out.Add(x);
    out.Add(y);
    out.Add(api.isDiagnoal(&b));
    out.Add(api.isIdentity(&b));
    out.Add(api.isSample(&b));
}

bool SameResults(const Results &p, const Results &q) {
    if (p.n != q.n)
        return false;
    for (int k = 0; k < p.n && k < 64; ++k)
        if (!client::SameBits(p.v[k], q.v[k]))
            return false;
    return true;
}

typedef int(__stdcall *EntryPoint)(void *module, DWORD reason, void *reserved);

// The loader's entry of the mapped image: AddressOfEntryPoint of its
// optional header.
EntryPoint EntryOf(HMODULE dll) {
    const unsigned char *base = static_cast<const unsigned char *>(dll);
    DWORD peOffset, entryRva;
    __builtin_memcpy(&peOffset, base + 0x3c, 4);
    client::Check(base[peOffset] == 'P' && base[peOffset + 1] == 'E' && !base[peOffset + 2] && !base[peOffset + 3],
                  "PE signature");
    __builtin_memcpy(&entryRva, base + peOffset + 4 + 20 + 16, 4);
    client::Check(entryRva != 0, "the DLL has an entry point");
    EntryPoint entry;
    const unsigned char *address = base + entryRva;
    __builtin_memcpy(&entry, &address, sizeof entry);
    return entry;
}

// The loading thread's floating-point state, x87 and SSE.
struct FpState {
    unsigned short control, status;
    unsigned mxcsr;
};

FpState ReadFpState() {
    FpState s;
    __asm__ volatile("fnstcw %0\n\tfnstsw %1\n\tstmxcsr %2"
                     : "=m"(s.control), "=m"(s.status), "=m"(s.mxcsr)
                     :
                     : "memory");
    return s;
}

// Sets an x87 control word and a pending (masked) invalid-operation flag,
// from 0 / 0, and an MXCSR.
void SetFpState(unsigned short control, unsigned mxcsr) {
    __asm__ volatile("fldcw %0\n\tfldz\n\tfldz\n\tfdivrp\n\tfstp %%st(0)\n\tldmxcsr %1"
                     :
                     : "m"(control), "m"(mxcsr)
                     : "memory");
}

// The state Windows starts a thread with: x87 at 53 bits, everything
// masked, round to nearest, no flags.
void RestoreDefaultFpState() {
    const unsigned short control = 0x027f;
    const unsigned mxcsr = 0x1f80;
    __asm__ volatile("fldcw %0\n\tfnclex\n\tldmxcsr %1" : : "m"(control), "m"(mxcsr) : "memory");
}

const unsigned short kInvalidFlag = 0x0001, kExceptionFlags = 0x003f;
#if defined(_M_IX86)
const unsigned short kPrecisionMask = 0x0300, kDoublePrecision = 0x0200;
#endif

// Loads the DLL with the thread's x87 precision set to `precision` (and
// rounding toward minus infinity), and checks what the load changed.
HMODULE LoadWithFpState(unsigned short precision, const char *what) {
    const unsigned short control = static_cast<unsigned short>(0x047f | precision); // all masked, round down
    const unsigned mxcsr = 0x7f80 | 0x2000 | 0x0010; // masked, round down, UE set
    SetFpState(control, mxcsr);
    const FpState before = ReadFpState();
    HMODULE dll = LoadLibraryA(kLibrary);
    const FpState after = ReadFpState();
    RestoreDefaultFpState();
    client::Check(before.control == control && (before.status & kInvalidFlag), "x87 state set up before loading");
#if defined(_M_IX86)
    client::Check(after.control == static_cast<unsigned short>((control & ~kPrecisionMask) | kDoublePrecision), what);
    client::Check(!(after.status & kExceptionFlags), "loading left pending x87 exception flags");
#else
    (void)what;
    client::Check(after.control == before.control, "loading changed the x87 control word");
    client::Check((after.status & kExceptionFlags) == (before.status & kExceptionFlags),
                  "loading changed the pending x87 exception flags");
#endif
    client::Check(after.mxcsr == before.mxcsr, "loading changed the SSE control and status");
    if (!client::Failures())
        return dll;
    client::Print("  x87 control ");
    client::PrintHex(before.control, 4);
    client::Print(" -> ");
    client::PrintHex(after.control, 4);
    client::Print(", status ");
    client::PrintHex(before.status, 4);
    client::Print(" -> ");
    client::PrintHex(after.status, 4);
    client::Print("\n");
    return dll;
}

} // namespace

void TestMain() {
    client::Check(GetModuleHandleA(kLibrary) == nullptr, "Mivolane.dll loaded before LoadLibrary");

    Results first, second;
    Api api;
    HMODULE dll = LoadWithFpState(0x0300, "loading: x87 precision 64 -> 53 bits, rounding and masks kept");
    if (!dll) {
        client::Fail("LoadLibrary(Mivolane.dll)");
        return;
    }
    if (Bind(dll, false, api))
        Exercise(api, first);
    client::Check(FreeLibrary(dll) != 0, "FreeLibrary");
    client::Check(GetModuleHandleA(kLibrary) == nullptr, "Mivolane.dll still mapped after FreeLibrary");

    dll = LoadWithFpState(0x0000, "loading again: x87 precision 24 -> 53 bits, rounding and masks kept");
    if (!dll) {
        client::Fail("LoadLibrary(Mivolane.dll) again");
        return;
    }
    if (Bind(dll, true, api))
        Exercise(api, second);
    client::Check(first.n == 33, "the run produced its 33 values");
    client::Check(SameResults(first, second), "second load, bound by ordinal, gave other bits");

    const EntryPoint entry = EntryOf(dll);
    const DWORD codes[] = {0, 1, 2, 3, 7, 0xffffffff};
    for (DWORD code : codes)
        if (entry(dll, code, nullptr) != 1) {
            client::Fail("the entry point did not return TRUE");
            client::Print("  code ");
            client::PrintUnsigned(code);
            client::Print("\n");
        }
    client::Check(FreeLibrary(dll) != 0, "FreeLibrary after the second load");
}
