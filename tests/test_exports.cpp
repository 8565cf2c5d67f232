// Reads the built shared object's dynamic symbol table and dependencies
// straight from the ELF file: what a client's dynamic linker will see.
#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct DynamicSymbols {
    std::set<std::string> defined; // raw names of defined global and weak symbols
    std::set<std::string> undefined;
    std::vector<std::string> needed; // DT_NEEDED entries
};

template <class Ehdr, class Shdr, class Sym, class Dyn, int kBind(unsigned char)>
DynamicSymbols Parse(const std::vector<char> &file) {
    DynamicSymbols out;
    Ehdr eh;
    std::memcpy(&eh, file.data(), sizeof eh);
    std::vector<Shdr> sections(eh.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i)
        std::memcpy(&sections[i], file.data() + eh.e_shoff + i * eh.e_shentsize, sizeof(Shdr));
    auto stringAt = [&](const Shdr &strtab, size_t offset) {
        return std::string(file.data() + strtab.sh_offset + offset);
    };
    for (const Shdr &s : sections) {
        if (s.sh_type == SHT_DYNSYM) {
            const Shdr &strtab = sections.at(s.sh_link);
            for (size_t i = 1; i < s.sh_size / sizeof(Sym); ++i) {
                Sym sym;
                std::memcpy(&sym, file.data() + s.sh_offset + i * sizeof(Sym), sizeof sym);
                const int bind = kBind(sym.st_info);
                if (bind != STB_GLOBAL && bind != STB_WEAK)
                    continue;
                (sym.st_shndx == SHN_UNDEF ? out.undefined : out.defined).insert(stringAt(strtab, sym.st_name));
            }
        } else if (s.sh_type == SHT_DYNAMIC) {
            const Shdr &strtab = sections.at(s.sh_link);
            for (size_t i = 0; i < s.sh_size / sizeof(Dyn); ++i) {
                Dyn d;
                std::memcpy(&d, file.data() + s.sh_offset + i * sizeof(Dyn), sizeof d);
                if (d.d_tag == DT_NEEDED)
                    out.needed.push_back(stringAt(strtab, d.d_un.d_val));
            }
        }
    }
    return out;
}

int Bind32(unsigned char info) { return ELF32_ST_BIND(info); }
int Bind64(unsigned char info) { return ELF64_ST_BIND(info); }

DynamicSymbols ReadLibrary() {
    std::ifstream in(MIVOLANE_LIBRARY_FILE, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) {
        ADD_FAILURE() << "not an ELF file: " << MIVOLANE_LIBRARY_FILE;
        return {};
    }
    if (file[EI_CLASS] == ELFCLASS64)
        return Parse<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym, Elf64_Dyn, Bind64>(file);
    return Parse<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym, Elf32_Dyn, Bind32>(file);
}

std::string Demangle(const std::string &name) {
    int status = 0;
    char *d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 ? d : name;
    std::free(d);
    return out;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool kInstrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
const bool kInstrumented = true;
#else
const bool kInstrumented = false;
#endif
#else
const bool kInstrumented = false;
#endif

TEST(Exports, ExactlyTheNineteenMembers) {
    // Demangled, so the complete- and base-object constructor variants fold
    // into one name. Return types and top-level parameter const are not part
    // of a mangled name; the compile-time checks cover those.
    const std::set<std::string> want = {
        "CTransMatrix3::CTransMatrix3(CTransMatrix3 const&)",
        "CTransMatrix3::CTransMatrix3(double, double, double, double, double, double, double, double, double)",
        "CTransMatrix3::CTransMatrix3(double (*) [3])",
        "CTransMatrix3::CTransMatrix3()",
        "CTransMatrix3::operator=(CTransMatrix3 const&)",
        "CTransMatrix3::Affine(double, double, double, double, double, double)",
        "CTransMatrix3::Determinant()",
        "CTransMatrix3::Identity()",
        "CTransMatrix3::Invert()",
        "CTransMatrix3::IsDiagnoal()",
        "CTransMatrix3::IsIdentity()",
        "CTransMatrix3::IsSample()",
        "CTransMatrix3::Mult(CTransMatrix3 const&)",
        "CTransMatrix3::Rotate(double)",
        "CTransMatrix3::Scale(double, double)",
        "CTransMatrix3::TransformPoint(double, double, double*, double*) const",
        "CTransMatrix3::Translate(double, double)",
        "CTransMatrix3::XShear(double)",
        "CTransMatrix3::YShear(double)",
    };
    const DynamicSymbols lib = ReadLibrary();
    std::set<std::string> got;
    for (const std::string &raw : lib.defined)
        got.insert(Demangle(raw));
    EXPECT_EQ(got, want);
    EXPECT_EQ(want.size(), 19u);
}

TEST(Exports, ClientsBindToTheseMangledNames) {
    const DynamicSymbols lib = ReadLibrary();
    for (const char *name : {"_ZN13CTransMatrix3C1Ev", "_ZN13CTransMatrix3C2Ev", "_ZN13CTransMatrix3C1ERKS_",
                             "_ZN13CTransMatrix3C1EPA3_d", "_ZN13CTransMatrix3C1Eddddddddd",
                             "_ZN13CTransMatrix3aSERKS_", "_ZNK13CTransMatrix314TransformPointEddPdS0_",
                             "_ZN13CTransMatrix310IsDiagnoalEv", "_ZN13CTransMatrix38IsSampleEv"})
        EXPECT_EQ(lib.defined.count(name), 1u) << name;
}

TEST(Exports, NeedsNoCxxRuntimeAndRegistersNothingAtExit) {
    if (kInstrumented)
        GTEST_SKIP() << "sanitizer runtimes add their own imports";
    const DynamicSymbols lib = ReadLibrary();
    for (const std::string &lib_name : lib.needed)
        EXPECT_TRUE(lib_name.rfind("libm.so", 0) == 0 || lib_name.rfind("libc.so", 0) == 0) << lib_name;
    // The C start-up files bring __cxa_finalize and a few weak hooks; nothing
    // else may be imported but the mathematical functions and memory moves.
    const std::set<std::string> allowed = {"sin", "cos", "sincos", "memcpy", "memmove", "__cxa_finalize",
                                           "__gmon_start__", "_ITM_registerTMCloneTable",
                                           "_ITM_deregisterTMCloneTable"};
    for (const std::string &name : lib.undefined)
        EXPECT_EQ(allowed.count(name), 1u) << "unexpected import " << name;
}

} // namespace
