// A Windows program that reads back what Windows itself reads of a program file, through the
// system's own calls, and prints it one "key=value" line at a time:
//   ReadResources version FILE     the version information: fixed numbers and string table
//   ReadResources manifest FILE    the text of the application manifest (RT_MANIFEST 1)
//   ReadResources settings FILE    the DPI and long-path settings of an activation context made
//                                  from that manifest, as the system's side-by-side parser reads
//                                  them
//   ReadResources icons FILE       each image of each icon group, and whether it decodes
//   ReadResources modules NAME     the modules (path, file version) of a running process NAME
// Exit code 1 when the file or process has no such thing, 2 for a wrong command line.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The fixed version numbers of a file ("" when it has none), as "a.b.c.d".
std::string FixedVersion(const char* file, bool product = false) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) return "";
  std::vector<char> data(size);
  if (!::GetFileVersionInfoA(file, 0, size, data.data())) return "";
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
      length < sizeof *fixed)
    return "";
  const DWORD ms = product ? fixed->dwProductVersionMS : fixed->dwFileVersionMS;
  const DWORD ls = product ? fixed->dwProductVersionLS : fixed->dwFileVersionLS;
  char text[64];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{HIWORD(ms)}, unsigned{LOWORD(ms)},
                unsigned{HIWORD(ls)}, unsigned{LOWORD(ls)});
  return text;
}

int PrintVersion(const char* file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) {
    std::printf("no version information: error %lu\n", ::GetLastError());
    return 1;
  }
  std::vector<char> data(size);
  if (!::GetFileVersionInfoA(file, 0, size, data.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) &&
      length >= sizeof *fixed) {
    std::printf("Signature=%08lX\n", fixed->dwSignature);
    std::printf("FixedFileVersion=%s\n", FixedVersion(file).c_str());
    std::printf("FixedProductVersion=%s\n", FixedVersion(file, true).c_str());
    std::printf("FileType=%lu\n", fixed->dwFileType);
    std::printf("FileFlags=%lu\n", fixed->dwFileFlags & fixed->dwFileFlagsMask);
  }
  // The string table of each language the file lists.
  struct Translation { WORD language, codePage; };
  Translation* translations = nullptr;
  if (!::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length))
    length = 0;
  for (UINT t = 0; t < length / sizeof(Translation); ++t) {
    char block[64];
    std::snprintf(block, sizeof block, "%04x%04x", translations[t].language,
                  translations[t].codePage);
    std::printf("Translation=%s\n", block);
    for (const char* name : {"CompanyName", "FileDescription", "FileVersion", "InternalName",
                             "LegalCopyright", "OriginalFilename", "ProductName",
                             "ProductVersion"}) {
      const std::string key = std::string("\\StringFileInfo\\") + block + "\\" + name;
      char* value = nullptr;
      UINT chars = 0;
      if (::VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars))
        std::printf("%s=%s\n", name, value);
    }
  }
  return 0;
}

// The file's resources, loaded as data: nothing of it runs.
HMODULE LoadAsData(const char* file) {
  const HMODULE module = ::LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) std::printf("cannot load %s: error %lu\n", file, ::GetLastError());
  return module;
}

int PrintManifest(const char* file) {
  const HMODULE module = LoadAsData(file);
  if (!module) return 1;
  const HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  if (!found) {
    std::printf("no manifest\n");
    return 1;
  }
  const char* text = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
  std::fwrite(text, 1, ::SizeofResource(module, found), stdout);
  return 0;
}

int PrintSettings(const char* file) {
  ACTCTXA context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = file;
  context.lpResourceName = MAKEINTRESOURCEA(1);
  const HANDLE handle = ::CreateActCtxA(&context);
  if (handle == INVALID_HANDLE_VALUE) {
    std::printf("no activation context: error %lu\n", ::GetLastError());
    return 1;
  }
  struct Setting { const wchar_t* space; const wchar_t* name; };
  for (const Setting& s : {Setting{L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
                           Setting{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"},
                           Setting{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"}}) {
    wchar_t value[256] = L"";
    SIZE_T written = 0;
    if (::QueryActCtxSettingsW(0, handle, s.space, s.name, value, 256, &written))
      std::printf("%ls=%ls\n", s.name, value);
  }
  ::ReleaseActCtx(handle);
  return 0;
}

int PrintIcons(const char* file) {
  const HMODULE module = LoadAsData(file);
  if (!module) return 1;
  std::vector<WORD> groups;
  ::EnumResourceNamesA(
      module, MAKEINTRESOURCEA(14),  // RT_GROUP_ICON
      [](HMODULE, LPCSTR, LPSTR name, LONG_PTR list) -> BOOL {
        if (IS_INTRESOURCE(name))
          reinterpret_cast<std::vector<WORD>*>(list)->push_back(LOWORD(name));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&groups));
  if (groups.empty()) {
    std::printf("no icon\n");
    return 1;
  }
  // An icon group: a 6-byte header, then a 14-byte entry per image naming its RT_ICON id.
#pragma pack(push, 2)
  struct Entry { BYTE width, height, colours, reserved; WORD planes, bits; DWORD bytes; WORD id; };
#pragma pack(pop)
  for (const WORD group : groups) {
    const HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(group), MAKEINTRESOURCEA(14));
    const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
    const WORD count = *reinterpret_cast<const WORD*>(data + 4);
    const Entry* entries = reinterpret_cast<const Entry*>(data + 6);
    for (WORD i = 0; i < count; ++i) {
      const Entry& e = entries[i];
      // The image itself, made into an icon as the system does when it draws one.
      const HRSRC image = ::FindResourceA(module, MAKEINTRESOURCEA(e.id), MAKEINTRESOURCEA(3));
      HICON icon = nullptr;
      if (image) {
        BYTE* bits = static_cast<BYTE*>(::LockResource(::LoadResource(module, image)));
        icon = ::CreateIconFromResourceEx(bits, ::SizeofResource(module, image), TRUE,
                                          0x00030000, 0, 0, LR_DEFAULTCOLOR);
      }
      std::printf("group=%u size=%ux%u bits=%u decodes=%s\n", group, e.width ? e.width : 256,
                  e.height ? e.height : 256, e.bits, icon ? "yes" : "no");
      if (icon) ::DestroyIcon(icon);
    }
  }
  return 0;
}

int PrintModules(const char* name) {
  const HANDLE processes = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 process{};
  process.dwSize = sizeof process;
  DWORD id = 0;
  for (BOOL more = ::Process32First(processes, &process); more && !id;
       more = ::Process32Next(processes, &process))
    if (::lstrcmpiA(process.szExeFile, name) == 0) id = process.th32ProcessID;
  ::CloseHandle(processes);
  if (!id) {
    std::printf("no process %s\n", name);
    return 1;
  }
  const HANDLE modules = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id);
  if (modules == INVALID_HANDLE_VALUE) {
    std::printf("no modules of %s: error %lu\n", name, ::GetLastError());
    return 1;
  }
  MODULEENTRY32 module{};
  module.dwSize = sizeof module;
  for (BOOL more = ::Module32First(modules, &module); more;
       more = ::Module32Next(modules, &module))
    std::printf("%s=%s\n", module.szExePath, FixedVersion(module.szExePath).c_str());
  ::CloseHandle(modules);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    const std::string command = argv[1];
    if (command == "version") return PrintVersion(argv[2]);
    if (command == "manifest") return PrintManifest(argv[2]);
    if (command == "settings") return PrintSettings(argv[2]);
    if (command == "icons") return PrintIcons(argv[2]);
    if (command == "modules") return PrintModules(argv[2]);
  }
  std::fprintf(stderr, "usage: ReadResources version|manifest|settings|icons FILE, or "
                       "ReadResources modules PROCESS_NAME\n");
  return 2;
}
