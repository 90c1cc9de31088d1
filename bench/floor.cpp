// The floor a scrub of a file can hardly beat on this machine: a plain copy of it, read in pieces
// of 1 MB into one buffer that is used again for every piece, each piece written out as soon as it
// is read. A scrub that streams its text does at least this much work and holds at least this
// much memory; bench/compare runs it beside the program on the same input.
//   floor INPUT OUTPUT
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Unbuffered, so that every piece goes straight between the kernel and the one buffer: stdio's
// own buffer would be a second copy the floor must not pay for.
std::FILE* OpenUnbuffered(const char* path, const char* mode) {
  std::FILE* file = std::fopen(path, mode);
  if (file) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

int Fail(const char* what, const char* path) {
  std::fprintf(stderr, "floor: cannot %s %s: %s\n", what, path, std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor INPUT OUTPUT\n");
    return 2;
  }
  const char* inputPath = argv[1];
  const char* outputPath = argv[2];
  std::FILE* input = OpenUnbuffered(inputPath, "rb");
  if (!input) return Fail("open", inputPath);
  std::FILE* output = OpenUnbuffered(outputPath, "wb");
  if (!output) {
    std::fclose(input);
    return Fail("create", outputPath);
  }

  std::vector<char> piece(kPieceBytes);
  int result = 0;
  for (;;) {
    const std::size_t got = std::fread(piece.data(), 1, piece.size(), input);
    if (got > 0 && std::fwrite(piece.data(), 1, got, output) != got) {
      result = Fail("write", outputPath);
      break;
    }
    if (got < piece.size()) {
      if (std::ferror(input)) result = Fail("read", inputPath);
      break;
    }
  }
  std::fclose(input);
  if (std::fclose(output) != 0 && result == 0) result = Fail("close", outputPath);
  return result;
}
