// The platform's Windows file side driven from the command line, so that the Wine tests can
// read and replace files in pieces as the program does and look at the files meanwhile.
//   FileInPieces read PATH ROOM OUT
//     reads PATH with a FileReader in pieces of ROOM bytes into OUT; says whether another
//     process may read or write PATH meanwhile, the size it had when opened, and that the end
//     is told again after it was reached.
//   FileInPieces replace PATH ROOM PIECE SOURCE RELEASE commit|drop
//     writes SOURCE's bytes into a replacement of PATH with ROOM bytes of room, in pieces of
//     PIECE bytes with an empty one after each; says "written" and waits until RELEASE appears,
//     then commits the replacement or drops it.
// Each prints what it saw a line at a time, or "error: " and the message it was raised with.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace {

// Whether another open of the file with this access, letting others do anything, succeeds.
const char* AnotherOpen(const std::string& path, DWORD access) {
  const HANDLE other = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (other == INVALID_HANDLE_VALUE) return "refused";
  ::CloseHandle(other);
  return "let in";
}

int Read(const std::string& path, std::size_t room, const std::string& out) {
  platform::FileReader reader(path);
  std::printf("writer %s\n", AnotherOpen(path, GENERIC_WRITE));
  std::printf("reader %s\n", AnotherOpen(path, GENERIC_READ));
  std::printf("size %llu\n", static_cast<unsigned long long>(reader.SizeWhenOpened()));
  std::ofstream copy(out, std::ios::binary);
  std::vector<char> buffer(room);
  while (const std::size_t n = reader.Read(buffer.data(), room)) copy.write(buffer.data(), n);
  if (reader.Read(buffer.data(), room) == 0) std::printf("end\n");
  return copy.good() ? 0 : 3;
}

int Replace(const std::string& path, std::size_t room, std::size_t piece,
            const std::string& source, const std::string& release, bool commit) {
  std::string text;
  {
    platform::FileReader reader(source);
    char buffer[65536];
    while (const std::size_t n = reader.Read(buffer, sizeof buffer)) text.append(buffer, n);
  }
  platform::FileReplacement replacement(path, room);
  for (std::size_t at = 0; at < text.size(); at += piece) {
    replacement.Write(std::string_view(text).substr(at, piece));
    replacement.Write("");
  }
  std::printf("written\n");
  std::fflush(stdout);
  const ULONGLONG end = ::GetTickCount64() + 60000;
  while (::GetFileAttributesA(release.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (::GetTickCount64() > end) return 4;
    ::Sleep(20);
  }
  if (commit) replacement.Commit();
  std::printf(commit ? "committed\n" : "dropped\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 4 && args[0] == "read" && std::atoi(args[2].c_str()) > 0)
      return Read(args[1], std::strtoul(args[2].c_str(), nullptr, 10), args[3]);
    if (args.size() == 7 && args[0] == "replace" && std::atoi(args[3].c_str()) > 0 &&
        (args[6] == "commit" || args[6] == "drop"))
      return Replace(args[1], std::strtoul(args[2].c_str(), nullptr, 10),
                     std::strtoul(args[3].c_str(), nullptr, 10), args[4], args[5],
                     args[6] == "commit");
  } catch (const platform::EInOutError& e) {
    std::printf("error: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: FileInPieces read PATH ROOM OUT | replace PATH ROOM PIECE SOURCE RELEASE commit|drop\n");
  return 2;
}
