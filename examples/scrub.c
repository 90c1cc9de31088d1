/* Scrubs a text with libquillomar as the program scrubs its input file.
 *
 *     scrub COMMAND-STRING IN OUT   streams the file IN into the file OUT, holding neither whole
 *     scrub COMMAND-STRING [IN]     scrubs the file IN, or standard input, to standard output
 *
 * The status goes to standard error. The exit code is 0 for SUCCESS, 1 for ERROR (the status
 * says why) and 2 when no scrub ran or its output could not be written (the reason on standard
 * error). OUT is replaced only by a whole output: it grows in OUT.part beside it and is renamed
 * over OUT at the end, so a run that writes no output leaves OUT as it was. IN may be OUT.
 *
 * Built at the top of a clone, after the build (bash scripts/build.sh):
 *     cc examples/scrub.c -Iapi/include -Lbuild/api -lquillomar -Wl,-rpath,'$ORIGIN/api' -o build/scrub
 * Built at the top of the unpacked Linux package, beside libquillomar.so:
 *     cc examples/scrub.c -I. -L. -lquillomar -Wl,-rpath,'$ORIGIN' -o scrub
 * Then, for example:
 *     ./scrub "::STT=BEGIN|::ENT=END|a=b" examples/RawData.txt > ModData.txt
 *
 * On Windows it runs with the quillomar.dll of its own bitness beside it. mingw-w64 links
 * against the 64-bit DLL itself, at the top of the unpacked Windows package:
 *     x86_64-w64-mingw32-gcc examples/scrub.c -I. -Lx64 -lquillomar -o x64/scrub.exe
 * The 32-bit DLL's entries are __stdcall under plain names, so a 32-bit build needs an import
 * library that maps the decorated names (dlltool --kill-at makes one from a .def file that lists
 * them: quillomar_scrub@20 and so on).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "quillomar.h"

/* The whole of f, or NULL when it cannot be read (errno says why). */
static char* read_all(FILE* f, size_t* length) {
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
  if (text && ferror(f)) {
    free(text);
    text = NULL;
  }
  *length = used;
  return text;
}

/* The stream entry's callbacks over two files: the library calls them on this thread, during
 * quillomar_scrub_stream. */
static long long QUILLOMAR_CALL read_piece(void* context, char* buffer, size_t capacity) {
  FILE* in = context;
  const size_t n = fread(buffer, 1, capacity, in);
  return n == 0 && ferror(in) ? -1 : (long long)n;
}

static int QUILLOMAR_CALL rewind_text(void* context) {
  FILE* in = context;
  if (fseek(in, 0, SEEK_SET) != 0) return -1; /* a pipe cannot start over */
  clearerr(in);
  return 0;
}

static int QUILLOMAR_CALL write_piece(void* context, const char* bytes, size_t length) {
  return fwrite(bytes, 1, length, (FILE*)context) == length ? 0 : -1;
}

/* Writes the status to standard error; returns the exit code of the run it reports. */
static int report(const quillomar_result* result) {
  fwrite(result->status, 1, result->status_length, stderr);
  return result->succeeded ? 0 : 1;
}

static int scrub_whole(const char* command, const char* in_name) {
  FILE* in = in_name ? fopen(in_name, "rb") : stdin;
  size_t length = 0;
  char* text = in ? read_all(in, &length) : NULL;
  if (!text) {
    perror(in_name ? in_name : "standard input");
    if (in && in != stdin) fclose(in);
    return 2;
  }
  if (in != stdin) fclose(in);
  quillomar_result* result = NULL;
  const int code = quillomar_scrub(command, text, length, 0, &result);
  free(text);
  if (!result) {
    fprintf(stderr, "the scrub did not run (code %d)\n", code);
    return 2;
  }
  int exit_code = report(result);
  /* output is null when the run writes no output. */
  if (result->output) fwrite(result->output, 1, result->output_length, stdout);
  quillomar_free(result);
  if (fflush(stdout) != 0 || ferror(stdout)) {
    perror("standard output");
    exit_code = 2;
  }
  return exit_code;
}

static int scrub_stream(const char* command, const char* in_name, const char* out_name) {
  FILE* in = fopen(in_name, "rb");
  if (!in) {
    perror(in_name);
    return 2;
  }
  char* part = malloc(strlen(out_name) + sizeof ".part");
  if (!part) {
    fclose(in);
    fprintf(stderr, "not enough memory\n");
    return 2;
  }
  strcat(strcpy(part, out_name), ".part");
  FILE* out = fopen(part, "wb");
  if (!out) {
    perror(part);
    fclose(in);
    free(part);
    return 2;
  }
  quillomar_result* result = NULL;
  const int code =
      quillomar_scrub_stream(command, read_piece, rewind_text, in, write_piece, out, 0, &result);
  fclose(in);
  const int written = fclose(out) == 0;
  int exit_code = 2;
  if (!result) {
    fprintf(stderr, "the scrub did not run (code %d)\n", code);
  } else {
    exit_code = report(result);
    /* has_output: the bytes given to write_piece are the whole output; output itself is null. */
    if (result->has_output) {
#if defined(_WIN32)
      remove(out_name); /* Windows renames no file over another */
#endif
      if (!written || rename(part, out_name) != 0) {
        perror(written ? out_name : part);
        exit_code = 2;
      }
    }
  }
  remove(part); /* gone already when it became OUT */
  free(part);
  quillomar_free(result);
  return exit_code;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    fprintf(stderr,
            "usage: %s COMMAND-STRING IN OUT   (streams the file IN into the file OUT)\n"
            "       %s COMMAND-STRING [IN]     (IN or standard input to standard output)\n"
            "libquillomar %s\n",
            argv[0], argv[0], quillomar_version());
    return 2;
  }
#if defined(_WIN32)
  /* The text and the output are bytes, CR LF and all: a Windows stream in text mode would turn
   * each LF into CR LF, so CR LF would become CR CR LF. */
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  if (argc == 4) return scrub_stream(argv[1], argv[2], argv[3]);
  return scrub_whole(argv[1], argc == 3 ? argv[2] : NULL);
}
