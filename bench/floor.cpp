// The floor a scrub of a text can hardly beat on this machine: read the file, make ten fresh
// in-memory copies of it (one per pass of a ten-pair scrub), write it (replacing the old file
// whole, as the program does). bench/compare runs it
// beside the program on the same input.
//   floor INPUT OUTPUT
#include <cstdio>
#include <string>

#include "platform/FileIO.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor INPUT OUTPUT\n");
    return 2;
  }
  std::string text = platform::ReadWholeFile(argv[1]);
  for (int pass = 0; pass < 10; ++pass) {
    std::string copy(text);  // fresh memory, touched once, as a pass that copies would
    if (!copy.empty()) copy[static_cast<std::size_t>(pass) % copy.size()] ^= 1;
    text.swap(copy);
  }
  platform::ReplaceWholeFile(argv[2], text);
  return 0;
}
