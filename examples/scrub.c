/* Scrubs a file with libquillomar and writes the output to stdout and the status to stderr.
 *
 *     cc scrub.c -I. -L. -lquillomar -Wl,-rpath,'$ORIGIN' -o scrub
 *     ./scrub "::STT=BEGIN|::ENT=END|a=b" RawData.txt > ModData.txt
 *
 * On Windows it runs with the quillomar.dll of its own bitness copied beside it. mingw-w64 links
 * against the 64-bit DLL itself; the 32-bit DLL's entries are __stdcall under plain names, so a
 * 32-bit build needs an import library that maps the decorated names (dlltool --kill-at makes
 * one from a .def file that lists them: quillomar_scrub@20 and so on):
 *     x86_64-w64-mingw32-gcc scrub.c -I. -Lx64 -lquillomar -o scrub.exe
 */
#include <stdio.h>
#include <stdlib.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "quillomar.h"

static char* read_file(const char* name, size_t* length) {
  FILE* f = fopen(name, "rb");
  if (!f) return NULL;
  size_t room = 4096, used = 0;
  char* text = malloc(room);
  size_t n;
  while (text && (n = fread(text + used, 1, room - used, f)) > 0) {
    used += n;
    if (used == room) {
      char* bigger = realloc(text, room *= 2);
      if (!bigger) free(text);
      text = bigger;
    }
  }
  if (ferror(f)) {
    free(text);
    text = NULL;
  }
  fclose(f);
  *length = used;
  return text;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s COMMAND-STRING INPUT-FILE  (libquillomar %s)\n", argv[0],
            quillomar_version());
    return 2;
  }
#if defined(_WIN32)
  /* The output and the status are written as the library gives them, CR LF and all: a Windows
   * stream in text mode would write each LF as CR LF, so CR LF would become CR CR LF. */
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  size_t length = 0;
  char* text = read_file(argv[2], &length);
  if (!text) {
    perror(argv[2]);
    return 2;
  }
  quillomar_result* result = NULL;
  const int code = quillomar_scrub(argv[1], text, length, 0, &result);
  free(text);
  if (!result) {
    fprintf(stderr, "the scrub did not run (code %d)\n", code);
    return 2;
  }
  fwrite(result->status, 1, result->status_length, stderr);
  if (result->output) fwrite(result->output, 1, result->output_length, stdout);
  const int succeeded = result->succeeded;
  quillomar_free(result);
  return succeeded ? 0 : 1;
}
