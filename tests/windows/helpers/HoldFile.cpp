// A Windows program that holds a file the way another program on the desktop might: open for
// reading and writing, with no sharing (or, given "shared", letting others read and write it
// too). It prints "held" once it has the file, and lets go of it and ends when the release file
// appears or the seconds run out.
//   HoldFile PATH RELEASE_PATH SECONDS [shared]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "shared") == 0)) {
    std::fprintf(stderr, "usage: HoldFile PATH RELEASE_PATH SECONDS [shared]\n");
    return 2;
  }
  const DWORD share = argc == 5 ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
  const HANDLE file = ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot hold %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(std::atoi(argv[3])) * 1000;
  while (::GetTickCount64() < end && ::GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES)
    ::Sleep(20);
  ::CloseHandle(file);
  return 0;
}
