// What the library makes of code page 0 in the environment this process is started in, for
// tests/api/CodePagesTest.cpp: the library reads the environment once per process, so each
// environment needs a process of its own. Prints quillomar_code_page(0) on a line, then the
// output of the scrub of argv[2] (the text) with argv[1] (the command string) in code page 0.
#include <cstdio>
#include <cstring>

#include "quillomar.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s COMMAND TEXT\n", argv[0]);
    return 2;
  }
  std::printf("%u\n", quillomar_code_page(0));
  quillomar_result* result = nullptr;
  const int code = quillomar_scrub(argv[1], argv[2], std::strlen(argv[2]), 0, &result);
  if (code != QUILLOMAR_SUCCESS) {
    std::fprintf(stderr, "scrub: %d %s\n", code, result ? result->status : "");
    quillomar_free(result);
    return 1;
  }
  std::fwrite(result->output, 1, result->output_length, stdout);
  quillomar_free(result);
  return 0;
}
