// Reads Mivolane.dll's version record back through the Windows API, as an
// installer or a support tool would: GetFileVersionInfo and VerQueryValue.
#include "client.h"

namespace {

// The fixed part of a version record (VS_FIXEDFILEINFO).
struct FixedFileInfo {
    // Thirteen DWORDs make 52 bytes without padding; CheckRecord copies that many bytes over the
    // struct, so the order and width of the fields must stay as they are.
    DWORD signature, structVersion;
    DWORD fileVersionMS, fileVersionLS, productVersionMS, productVersionLS;
    DWORD flagsMask, flags, os, type, subtype, dateMS, dateLS;
};

// CheckRecord fills this buffer and VerQueryValueA returns pointers into it, so a value found for
// one library must be used before the next record is loaded.
unsigned char gRecord[8192];

// Looks key up in the record that CheckRecord has already loaded into gRecord. The prefix takes 25
// of the 96 bytes in path, so key may have at most 70 characters before its terminator.
void CheckString(const char *key, const char *want) {
    char path[96] = "\\StringFileInfo\\040904b0\\";
    char *p = path;
    while (*p)
        ++p;
    // The assignment is also the test, so the terminating zero is copied before the loop ends.
    while ((*p++ = *key++))
        ;
    void *value = nullptr;
    unsigned size = 0;
    if (!VerQueryValueA(gRecord, path, &value, &size) || !value) {
        client::Fail("string field missing");
        client::Print("  ");
        client::Print(path);
        client::Print("\n");
        return;
    }
    const char *got = static_cast<const char *>(value);
    if (!client::SameText(got, want)) {
        client::Fail("string field");
        client::Print("  ");
        client::Print(path);
        client::Print(": \"");
        client::Print(got);
        client::Print("\", want \"");
        client::Print(want);
        client::Print("\"\n");
    }
}

// Checks the version record of `library` (name.dll): the fixed file and
// product version `major`.`minor`.`patch`.`tweak` and the string fields.
void CheckRecord(
    const char *name, const char *library, DWORD major, DWORD minor, DWORD patch, DWORD tweak, const char *text) {
    HMODULE dll = LoadLibraryA(library);
    if (!dll) {
        client::Fail("LoadLibrary");
        client::Print("  ");
        client::Print(library);
        client::Print("\n");
        return;
    }
    char file[260];
    const DWORD length = GetModuleFileNameA(dll, file, sizeof file);
    // GetModuleFileNameA returns 0 on failure and the full buffer size when it cuts the path, so
    // only a length strictly between the two means a complete path.
    client::Check(length > 0 && length < sizeof file, "GetModuleFileName");

    DWORD zero = 1;
    const DWORD size = GetFileVersionInfoSizeA(file, &zero);
    // The size is compared with the buffer first, as a larger record would be cut short.
    if (size == 0 || size > sizeof gRecord || !GetFileVersionInfoA(file, 0, sizeof gRecord, gRecord)) {
        client::Fail("GetFileVersionInfo: no version record");
        return;
    }

    void *value = nullptr;
    unsigned valueSize = 0;
    // The root block "\" holds the fixed part; a shorter value would make the copy below read past
    // it.
    if (!VerQueryValueA(gRecord, "\\", &value, &valueSize) || valueSize < sizeof(FixedFileInfo)) {
        client::Fail("VerQueryValue(\\): no fixed file info");
        return;
    }
    FixedFileInfo fixed;
    __builtin_memcpy(&fixed, value, sizeof fixed);
    const DWORD ms = major << 16 | minor, ls = patch << 16 | tweak;
    client::Check(fixed.signature == 0xfeef04bd, "fixed file info signature");
    client::Check(fixed.fileVersionMS == ms && fixed.fileVersionLS == ls, "file version");
    client::Check(fixed.productVersionMS == ms && fixed.productVersionLS == ls, "product version");
    client::Check(fixed.type == 2, "file type DLL");
    client::Print(library);
    client::Print(": file version ");
    client::PrintUnsigned(fixed.fileVersionMS >> 16);
    client::Print(".");
    client::PrintUnsigned(fixed.fileVersionMS & 0xffff);
    client::Print(".");
    client::PrintUnsigned(fixed.fileVersionLS >> 16);
    client::Print(".");
    client::PrintUnsigned(fixed.fileVersionLS & 0xffff);
    client::Print("\n");

    // US English, Unicode: the block the string fields are looked up in.
    if (!VerQueryValueA(gRecord, "\\VarFileInfo\\Translation", &value, &valueSize) || valueSize < 4) {
        client::Fail("no translation entry");
    } else {
        // An entry is a language and a code page, 16 bits each. 1200 is 0x04b0, so the pair
        // expected here is the 040904b0 in CheckString's path.
        unsigned short language[2];
        __builtin_memcpy(language, value, sizeof language);
        client::Check(language[0] == 0x0409 && language[1] == 1200, "translation 0409, code page 1200");
    }

    CheckString("FileDescription", name);
    CheckString("InternalName", name);
    CheckString("OriginalFilename", library);
    CheckString("FileVersion", text);
    CheckString("ProductVersion", text);
    FreeLibrary(dll);
}

} // namespace

// The expected versions come from the build (project() and
// MIVOLANE_C_VERSION), the one place each is written.
void TestMain() {
    // The NUMBERS macro has to expand to four values separated by commas, which fill major, minor,
    // patch and tweak.
    CheckRecord("Mivolane", "Mivolane.dll", MIVOLANE_VERSION_NUMBERS, MIVOLANE_VERSION_TEXT);
#if defined(MIVOLANE_C_VERSION_NUMBERS)
    CheckRecord("MivolaneC", "MivolaneC.dll", MIVOLANE_C_VERSION_NUMBERS, MIVOLANE_C_VERSION_TEXT);
#endif
}
