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
    std::set<std::string> relocated; // symbols that dynamic relocations refer to
};

template <class Ehdr,
          class Shdr,
          class Sym,
          class Dyn,
          class Rel,
          class Rela,
          int kBind(unsigned char),
          size_t kSymIndex(size_t)>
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
        } else if (s.sh_type == SHT_REL || s.sh_type == SHT_RELA) {
            const size_t entry = s.sh_type == SHT_REL ? sizeof(Rel) : sizeof(Rela);
            const Shdr &symtab = sections.at(s.sh_link);
            if (symtab.sh_type != SHT_DYNSYM)
                continue;
            const Shdr &strtab = sections.at(symtab.sh_link);
            for (size_t i = 0; i < s.sh_size / entry; ++i) {
                Rel r; // r_offset and r_info lead both kinds of entry
                std::memcpy(&r, file.data() + s.sh_offset + i * entry, sizeof r);
                const size_t index = kSymIndex(r.r_info);
                if (index == 0)
                    continue;
                Sym sym;
                std::memcpy(&sym, file.data() + symtab.sh_offset + index * sizeof(Sym), sizeof sym);
                out.relocated.insert(stringAt(strtab, sym.st_name));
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
size_t SymIndex32(size_t info) { return ELF32_R_SYM(info); }
size_t SymIndex64(size_t info) { return ELF64_R_SYM(info); }

DynamicSymbols ReadLibrary() {
    std::ifstream in(MIVOLANE_LIBRARY_FILE, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) {
        ADD_FAILURE() << "not an ELF file: " << MIVOLANE_LIBRARY_FILE;
        return {};
    }
    if (file[EI_CLASS] == ELFCLASS64)
        return Parse<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym, Elf64_Dyn, Elf64_Rel, Elf64_Rela, Bind64, SymIndex64>(file);
    return Parse<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym, Elf32_Dyn, Elf32_Rel, Elf32_Rela, Bind32, SymIndex32>(file);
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
#  if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
const bool kInstrumented = true;
#  else
const bool kInstrumented = false;
#  endif
#else
const bool kInstrumented = false;
#endif

// The interface is listed once, in the ABI baseline: its defined function
// symbols are exactly what the library exports, by mangled name.
std::set<std::string> BaselineSymbols() {
    std::ifstream in(MIVOLANE_ABI_BASELINE);
    std::set<std::string> names;
    const std::string tag = "<elf-symbol name='";
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(tag);
        if (at == std::string::npos || line.find("type='func-type'") == std::string::npos ||
            line.find("is-defined='yes'") == std::string::npos)
            continue;
        const size_t begin = at + tag.size();
        names.insert(line.substr(begin, line.find('\'', begin) - begin));
    }
    return names;
}

// The DLL's export list names each member once, with its ordinal.
size_t DllExportCount() {
    std::ifstream in(MIVOLANE_DLL_EXPORTS);
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(" @") != std::string::npos && line.find_first_not_of(' ') != line.find(';'))
            ++count;
    return count;
}

TEST(Exports, ExactlyTheBaselineSymbols) {
    const std::set<std::string> want = BaselineSymbols();
    ASSERT_FALSE(want.empty()) << "no function symbols read from " << MIVOLANE_ABI_BASELINE;
    EXPECT_EQ(ReadLibrary().defined, want);
}

// Demangled, the complete- and base-object constructor variants fold into
// one member each: as many members as the DLL exports.
TEST(Exports, AsManyMembersAsTheDll) {
    std::set<std::string> members;
    for (const std::string &raw : ReadLibrary().defined)
        members.insert(Demangle(raw));
    const size_t dll = DllExportCount();
    ASSERT_GT(dll, 0u) << "no exports read from " << MIVOLANE_DLL_EXPORTS;
    EXPECT_EQ(members.size(), dll);
}

// The default constructor calls Identity, Affine calls the nine-value
// constructor and Mult, Invert calls Determinant: those calls are bound at
// link time, so no PLT slot or GOT entry names one of the library's members.
TEST(Exports, OwnCallsBindDirectly) {
    const DynamicSymbols lib = ReadLibrary();
    EXPECT_FALSE(lib.defined.empty());
    for (const std::string &name : lib.relocated)
        EXPECT_EQ(lib.defined.count(name), 0u) << "dynamic relocation against own member " << Demangle(name);
}

#if defined(MIVOLANE_PLATFORM_SINCOS)
const bool kPlatformSinCos = true; // Rotate calls the C library's sin and cos
#else
const bool kPlatformSinCos = false; // the library's own: no libm at all
#endif

TEST(Exports, NeedsNoCxxRuntimeAndRegistersNothingAtExit) {
    if (kInstrumented)
        GTEST_SKIP() << "sanitizer runtimes add their own imports";
    const DynamicSymbols lib = ReadLibrary();
    for (const std::string &lib_name : lib.needed)
        EXPECT_TRUE((kPlatformSinCos && lib_name.rfind("libm.so", 0) == 0) || lib_name.rfind("libc.so", 0) == 0)
            << lib_name;
    // The C start-up files bring __cxa_finalize and a few weak hooks; nothing
    // else may be imported but memory moves and fills (and, in the platform build, the
    // mathematical functions).
    std::set<std::string> allowed = {"memcpy",
                                     "memmove",
                                     "memset", // 32-bit ARM's GCC clears local arrays with it
                                     "__cxa_finalize",
                                     "__gmon_start__",
                                     "_ITM_registerTMCloneTable",
                                     "_ITM_deregisterTMCloneTable"};
    if (kPlatformSinCos)
        allowed.insert({"sin", "cos", "sincos"});
    for (const std::string &name : lib.undefined)
        EXPECT_EQ(allowed.count(name), 1u) << "unexpected import " << name;
    if (kPlatformSinCos) {
        EXPECT_TRUE(lib.undefined.count("sincos") || (lib.undefined.count("sin") && lib.undefined.count("cos")));
    }
}

} // namespace
