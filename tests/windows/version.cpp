// Reads Mivolane.dll's version record back through the Windows API, as an
// installer or a support tool would: GetFileVersionInfo and VerQueryValue.
#include "client.h"

namespace {

// The fixed part of a version record (VS_FIXEDFILEINFO).
struct FixedFileInfo {
    DWORD signature, structVersion;
    DWORD fileVersionMS, fileVersionLS, productVersionMS, productVersionLS;
    DWORD flagsMask, flags, os, type, subtype, dateMS, dateLS;
};

unsigned char gRecord[8192];

void CheckString(const char *key, const char *want) {
    char path[96] = "\\StringFileInfo\\040904b0\\";
    char *p = path;
    while (*p)
        ++p;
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

} // namespace

void TestMain() {
    HMODULE dll = LoadLibraryA("Mivolane.dll");
    if (!dll) {
        client::Fail("LoadLibrary(Mivolane.dll)");
        return;
    }
    char file[260];
    const DWORD length = GetModuleFileNameA(dll, file, sizeof file);
    client::Check(length > 0 && length < sizeof file, "GetModuleFileName");

    DWORD zero = 1;
    const DWORD size = GetFileVersionInfoSizeA(file, &zero);
    if (size == 0 || size > sizeof gRecord || !GetFileVersionInfoA(file, 0, sizeof gRecord, gRecord)) {
        client::Fail("GetFileVersionInfo: no version record");
        return;
    }

    void *value = nullptr;
    unsigned valueSize = 0;
    if (!VerQueryValueA(gRecord, "\\", &value, &valueSize) || valueSize < sizeof(FixedFileInfo)) {
        client::Fail("VerQueryValue(\\): no fixed file info");
        return;
    }
    FixedFileInfo fixed;
    __builtin_memcpy(&fixed, value, sizeof fixed);
    client::Check(fixed.signature == 0xfeef04bd, "fixed file info signature");
    client::Check(fixed.fileVersionMS == 0x00020000 && fixed.fileVersionLS == 0x00000001, "file version 2.0.0.1");
    client::Check(fixed.productVersionMS == 0x00020000 && fixed.productVersionLS == 0x00000001,
                  "product version 2.0.0.1");
    client::Check(fixed.type == 2, "file type DLL");
    client::Print("file version ");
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
        unsigned short language[2];
        __builtin_memcpy(language, value, sizeof language);
        client::Check(language[0] == 0x0409 && language[1] == 1200, "translation 0409, code page 1200");
    }

    CheckString("FileDescription", "Mivolane");
    CheckString("InternalName", "Mivolane");
    CheckString("OriginalFilename", "Mivolane.dll");
    CheckString("FileVersion", "2, 0, 0, 1");
    CheckString("ProductVersion", "2, 0, 0, 1");
    FreeLibrary(dll);
}
