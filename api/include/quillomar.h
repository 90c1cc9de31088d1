/* libquillomar: the program's scrub as a function to call in process. One call takes the
 * command string and the text as bytes and gives what the program would write: the status
 * file's text and the output file's bytes. No file is read or written, no box is shown (each is
 * answered by its default button, as in a run with nobody at the screen), and the library keeps
 * no state between calls, so any number of threads may call it at once.
 *
 * Callbacks (quillomar_scrub_stream's read, rewind and write) run on the caller's thread, during
 * the call that was given them and never after it returns; the library starts no thread.
 *
 * NUL: the command string ends at its first NUL, as a command line does, so no pair can
 * search for a NUL or put one in ("::NUL" stands for nothing). The text ends at its first NUL
 * too, as the program's input file does: the bytes from a NUL on are read (text_length counts
 * them) but are no part of the text, so "xa" NUL "ay" LF scrubbed with "a=b" gives "xb" CR LF. */
#ifndef QUILLOMAR_H
#define QUILLOMAR_H

#include <stddef.h>

#if defined(_WIN32)
#  if defined(QUILLOMAR_BUILDING_LIBRARY)
#    define QUILLOMAR_API __declspec(dllexport)
#  else
#    define QUILLOMAR_API __declspec(dllimport)
#  endif
/* 32-bit Windows callers such as VBA's Declare call with __stdcall; 64-bit Windows has one
 * calling convention. */
#  if defined(_WIN64)
#    define QUILLOMAR_CALL
#  else
#    define QUILLOMAR_CALL __stdcall
#  endif
#else
#  define QUILLOMAR_API __attribute__((visibility("default")))
#  define QUILLOMAR_CALL
#endif

/* The version of the library this header belongs to (quillomar_version() gives the loaded
 * library's): the same major version keeps every entry and field that the header names. */
#define QUILLOMAR_VERSION_MAJOR 1
#define QUILLOMAR_VERSION_MINOR 4
#define QUILLOMAR_VERSION_PATCH 0
#define QUILLOMAR_VERSION_STRING "1.4.0"

#ifdef __cplusplus
extern "C" {
#endif

/* What quillomar_scrub returns. */
enum {
  QUILLOMAR_SUCCESS = 0,   /* the status says SUCCESS */
  QUILLOMAR_ERROR = 1,     /* the status says ERROR and why; there may still be an output */
  QUILLOMAR_BAD_ARGUMENT = -1, /* a pointer the call needs was null; no result */
  QUILLOMAR_NO_MEMORY = -2,    /* not even the result could be made; no result */
  QUILLOMAR_BUFFER_TOO_SMALL = -3 /* quillomar_scrub_utf16: a buffer is too small; the lengths
                                     say what is needed and nothing was copied */
};

/* One scrub's result, owned by the library until quillomar_free. The texts are also followed
 * by a NUL that their lengths do not count. The library makes the result, so a later version
 * may add fields at its end; a caller never makes or copies one. */
typedef struct quillomar_result {
  /* The status file's bytes: "SUCCESS" or "ERROR" and the error's lines, each ending CR LF. */
  const char* status;
  size_t status_length;
  /* 1 when the status says SUCCESS. */
  int succeeded;
  /* quillomar_scrub: the output file's bytes, every line ending CR LF; null when the run writes
   * no output (an error stopped it). quillomar_scrub_stream: always null, the output went to
   * write. So a caller may give output and output_length to fwrite whenever output is not null. */
  const char* output;
  /* quillomar_scrub: the bytes at output (0 when it is null). quillomar_scrub_stream: the bytes
   * given to write, whether they are the output or not (see has_output). */
  size_t output_length;
  /* 1 when the run writes an output, as the program would write its output file; 0 when a
   * failure stopped the run. For both entries: with quillomar_scrub_stream, 1 means the bytes
   * given to write are the whole output, 0 that they are no output. A library older than 1.2.0
   * has no such field. */
  int has_output;
} quillomar_result;

/* The library's version, "major.minor.patch". */
QUILLOMAR_API const char* QUILLOMAR_CALL quillomar_version(void);

/* Scrubs text_length bytes of text with the command string (NUL-terminated), as the program
 * scrubs its input file with its argument. code_page: how the bytes form characters and which
 * letters match ignoring case; a Windows code page number (1252, 65001, ...) or 0 for the
 * system's.
 *   Windows takes every code page the system has; 0 is its ANSI code page.
 *   Linux takes 437, 850, 866, 874, 932, 936, 949, 950, 1250-1258, 20866, 21866, 28591-28599,
 *   28603, 28605 and 65001, each that the system's iconv carries (no locale needs to be
 *   installed); 0 is the code page of the locale that the environment names (LC_ALL, else
 *   LC_CTYPE, else LANG), read once per process when first needed and never changed by the
 *   caller's setlocale(): Windows-1252 for the C and POSIX locales; the charset that a
 *   locale's name gives, even when that locale is not installed ("en_US.UTF-8": UTF-8), and
 *   Windows-1252 again for one that is not installed and gives no charset that iconv has (a
 *   charset of more than two bytes a character that Windows has no number for, such as EUC-JP,
 *   needs its locale installed).
 * A code page the library does not take gives QUILLOMAR_ERROR with a status that names it;
 * quillomar_code_page tells beforehand.
 * On QUILLOMAR_SUCCESS and QUILLOMAR_ERROR *result is set and must be given to quillomar_free;
 * otherwise it is set to null. text may be null when text_length is 0. */
QUILLOMAR_API int QUILLOMAR_CALL quillomar_scrub(const char* command, const char* text,
                                                 size_t text_length, unsigned code_page,
                                                 quillomar_result** result);

/* The same scrub for callers whose strings are UTF-16, such as VBA (pass StrPtr(s) and Len(s)):
 * a VBA Declare that passes a String ByVal converts it to the ANSI code page with Windows'
 * "best fit", which silently turns a character the page lacks into a look-alike (a full-width
 * "|" into a pair separator). Here the command string and the text are converted to the code
 * page exactly: a character the page cannot carry stops the scrub, and the status names it. The
 * command string ends at its first NUL, as a command line does.
 *
 * The lengths count UTF-16 units. The status and the output are copied as UTF-16, with no NUL
 * after them, into the caller's buffers of status_capacity and output_capacity units, and
 * *status_length and *output_length say how many units they hold (*output_length is -1 when
 * there is no output). When a buffer is too small, nothing is copied, the lengths say what is
 * needed and QUILLOMAR_BUFFER_TOO_SMALL is returned: call again with buffers that large (the
 * same call gives the same result). A buffer may be null when its capacity is 0.
 * Returns QUILLOMAR_SUCCESS, QUILLOMAR_ERROR, QUILLOMAR_BUFFER_TOO_SMALL, QUILLOMAR_BAD_ARGUMENT
 * (a null pointer with a length above 0, a negative length or capacity, a null length pointer)
 * or QUILLOMAR_NO_MEMORY. */
QUILLOMAR_API int QUILLOMAR_CALL quillomar_scrub_utf16(
    const unsigned short* command, int command_length, const unsigned short* text,
    int text_length, unsigned code_page, unsigned short* status, int status_capacity,
    int* status_length, unsigned short* output, int output_capacity, int* output_length);

/* The caller's side of quillomar_scrub_stream, each given the caller's context pointer.
 * read: copies up to capacity bytes of the text into buffer and returns their number, 0 only at
 *   the end of the text, or -1 when the text cannot be read.
 * rewind: goes back to the text's start, so that read gives it again from its first byte;
 *   returns 0, or -1 when it cannot.
 * write: takes the next length bytes of the output; returns 0, or -1 when they cannot be taken. */
typedef long long(QUILLOMAR_CALL* quillomar_read_fn)(void* context, char* buffer, size_t capacity);
typedef int(QUILLOMAR_CALL* quillomar_rewind_fn)(void* context);
typedef int(QUILLOMAR_CALL* quillomar_write_fn)(void* context, const char* bytes, size_t length);

/* The same scrub over a text that the caller streams: the text is read in pieces through read
 * and the output goes out in pieces through write, so that neither is ever held whole, in memory
 * that does not grow with the text. The output's bytes are the ones quillomar_scrub gives.
 *
 * The bytes given to write are the output only when the run writes one: then
 * result->has_output is 1 and result->output_length counts them. When a failure stopped the run,
 * has_output is 0 and whatever was written is no output (a box answered Abort, a failing reader
 * or writer: the status says which); output_length still counts it. result->output is always
 * null here.
 *
 * A window whose start text is not found, or whose start position is beyond the end, falls back
 * to the text's start once the text's end shows it: the text is then read a second time after
 * rewind. rewind may be null for a text that cannot start over; such a run then ends with an
 * error in the status. Nothing was written before a rewind.
 * Returns as quillomar_scrub does; QUILLOMAR_BAD_ARGUMENT also when read or write is null. */
QUILLOMAR_API int QUILLOMAR_CALL quillomar_scrub_stream(const char* command, quillomar_read_fn read,
                                                        quillomar_rewind_fn rewind,
                                                        void* read_context, quillomar_write_fn write,
                                                        void* write_context, unsigned code_page,
                                                        quillomar_result** result);

/* The Windows number of the code page that a scrub given this code_page uses: code_page itself
 * when the library takes it, the system's for 0 (Windows: the ANSI code page; Linux: the
 * locale's from the environment, 1252 for the C locale). 0 when the library does not take
 * code_page, or when the system's is a charset that Windows has no number for (a Linux locale
 * in EUC-JP, say). A caller converting its own strings for a scrub learns here which code page
 * to convert them to. */
QUILLOMAR_API unsigned QUILLOMAR_CALL quillomar_code_page(unsigned code_page);

/* Frees a result of quillomar_scrub or quillomar_scrub_stream; null is allowed. */
QUILLOMAR_API void QUILLOMAR_CALL quillomar_free(quillomar_result* result);

#ifdef __cplusplus
}
#endif

#endif
