// A Windows program that uses quillomar.dll as VBA's Declare and Python's ctypes do: it loads the
// DLL with LoadLibraryW from its own folder and finds each entry by its plain name with
// GetProcAddress, with no import library. It runs one group of checks and prints one line for
// each check that fails, then a count; the exit code is 0 when all passed, 1 when some failed,
// 2 when the DLL or an entry could not be found.
//   LibraryCaller GROUP    (fixed-runs, errors, arguments, utf16, stream, threads,
//                           calling-convention)
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quillomar.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FixedRunCases.h"
#include "tests/support/Latin1.h"

namespace {

// The entries' types come from the header, calling convention included, so a header that
// changes an entry's shape changes what this program calls.
using VersionEntry = decltype(&quillomar_version);
using ScrubEntry = decltype(&quillomar_scrub);
using FreeEntry = decltype(&quillomar_free);
using Utf16Entry = decltype(&quillomar_scrub_utf16);
using StreamEntry = decltype(&quillomar_scrub_stream);
using CodePageEntry = decltype(&quillomar_code_page);

struct Library {
  std::wstring path;
  HMODULE module = nullptr;
  VersionEntry version = nullptr;
  ScrubEntry scrub = nullptr;
  FreeEntry free = nullptr;
  Utf16Entry scrubUtf16 = nullptr;
  StreamEntry scrubStream = nullptr;
  CodePageEntry codePage = nullptr;
};

// The folder of this program, with its trailing backslash.
std::wstring OwnFolder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return L"";
    if (length < name.size()) {
      std::wstring path(name.data(), length);
      return path.substr(0, path.find_last_of(L'\\') + 1);
    }
    name.resize(name.size() * 2);
  }
}

std::string Narrow(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

template <typename Entry>
bool Find(const Library& library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(library.module, name)));
  if (!entry)
    std::printf("%s exports no entry named %s (error %lu)\n", Narrow(library.path).c_str(), name,
                ::GetLastError());
  return entry != nullptr;
}

std::optional<Library> Load() {
  Library library;
  library.path = OwnFolder() + L"quillomar.dll";
  library.module = ::LoadLibraryW(library.path.c_str());
  if (!library.module) {
    std::printf("cannot load %s: error %lu\n", Narrow(library.path).c_str(), ::GetLastError());
    return std::nullopt;
  }
  if (!Find(library, "quillomar_version", library.version) ||
      !Find(library, "quillomar_scrub", library.scrub) ||
      !Find(library, "quillomar_free", library.free) ||
      !Find(library, "quillomar_scrub_utf16", library.scrubUtf16) ||
      !Find(library, "quillomar_scrub_stream", library.scrubStream) ||
      !Find(library, "quillomar_code_page", library.codePage))
    return std::nullopt;
  return library;
}

// Bytes as a C string literal, so a failure shows every CR, LF and byte above 0x7F.
std::string Shown(const std::optional<std::string>& bytes) {
  if (!bytes) return "(none)";
  std::string shown = "\"";
  for (unsigned char c : *bytes) {
    char escaped[8];
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (c == '"' || c == '\\') (shown += '\\') += static_cast<char>(c);
    else if (c >= 0x20 && c < 0x7F) shown += static_cast<char>(c);
    else {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown + "\"";
}

// UTF-16 units as a C string literal: ASCII as it is, any other unit as \uXXXX.
std::string Shown(const std::optional<std::u16string>& units) {
  if (!units) return "(none)";
  std::string shown = "u\"";
  for (char16_t c : *units) {
    char escaped[8];
    if (c == u'\r') shown += "\\r";
    else if (c == u'\n') shown += "\\n";
    else if (c == u'"' || c == u'\\') (shown += '\\') += static_cast<char>(c);
    else if (c >= 0x20 && c < 0x7F) shown += static_cast<char>(c);
    else {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      shown += escaped;
    }
  }
  return shown + "\"";
}

// The checks of one group. Checks may come from several threads.
class Checks {
 public:
  Checks() { ::InitializeCriticalSection(&lock_); }
  ~Checks() { ::DeleteCriticalSection(&lock_); }

  void That(bool passed, const std::string& what) {
    ::EnterCriticalSection(&lock_);
    ++count_;
    if (!passed) {
      ++failed_;
      std::printf("FAILED: %s\n", what.c_str());
    }
    ::LeaveCriticalSection(&lock_);
  }
  void Equal(const std::optional<std::string>& actual, const std::optional<std::string>& wanted,
             const std::string& what) {
    That(actual == wanted, what + ": got " + Shown(actual) + ", wanted " + Shown(wanted));
  }
  void Equal(const std::optional<std::u16string>& actual,
             const std::optional<std::u16string>& wanted, const std::string& what) {
    That(actual == wanted, what + ": got " + Shown(actual) + ", wanted " + Shown(wanted));
  }
  void Equal(long long actual, long long wanted, const std::string& what) {
    That(actual == wanted,
         what + ": got " + std::to_string(actual) + ", wanted " + std::to_string(wanted));
  }
  int Report() const {
    std::printf("%d checks, %d failed\n", count_, failed_);
    return failed_ == 0 ? 0 : 1;
  }

 private:
  CRITICAL_SECTION lock_;
  int count_ = 0;
  int failed_ = 0;
};

struct Outcome {
  int code = 0;
  bool hasResult = false;
  std::string status;
  bool succeeded = false;
  std::optional<std::string> output;
  bool hasOutput = false;  // result->has_output, which must say what output does
};

Outcome Scrub(const Library& library, const std::string& command, const std::string& text,
              unsigned codePage = 1252) {
  quillomar_result* raw = nullptr;
  Outcome outcome;
  outcome.code = library.scrub(command.c_str(), text.data(), text.size(), codePage, &raw);
  if (!raw) return outcome;
  std::unique_ptr<quillomar_result, FreeEntry> result(raw, library.free);
  outcome.hasResult = true;
  outcome.status.assign(result->status, result->status_length);
  outcome.succeeded = result->succeeded != 0;
  outcome.hasOutput = result->has_output != 0;
  if (result->output) outcome.output = std::string(result->output, result->output_length);
  return outcome;
}

// The program's fixed runs give the program's bytes through the library too.
void FixedRuns(const Library& library, Checks& checks) {
  for (const FixedRunCase& c : FixedRunCases()) {
    const Outcome outcome = Scrub(library, c.commStr, c.raw);
    const bool success = c.status == expected::kSuccess;
    checks.Equal(outcome.status, c.status, c.name + ": status");
    checks.Equal(outcome.output, c.out, c.name + ": output");
    checks.Equal(outcome.hasOutput, true, c.name + ": has_output");
    checks.Equal(outcome.succeeded, success, c.name + ": succeeded");
    checks.Equal(outcome.code, success ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR, c.name + ": code");
  }
}

// Errors come back in the status, as the program writes them, with or without an output.
void Errors(const Library& library, Checks& checks) {
  const Outcome beyond = Scrub(library, "::STP=99|a=b", "xay\r\n");
  checks.Equal(beyond.code, QUILLOMAR_ERROR, "a start beyond the end: code");
  checks.Equal(beyond.status, expected::kPosBeyondEndStatus, "a start beyond the end: status");
  checks.Equal(beyond.output, std::string("xby\r\n"), "a start beyond the end: output");

  const Outcome notANumber = Scrub(library, "::CNT=abc|a=b", "xay");
  checks.Equal(notANumber.code, QUILLOMAR_ERROR, "a count that is no number: code");
  checks.That(notANumber.status.find("'abc' is not a valid integer value") != std::string::npos,
              "a count that is no number: status " + Shown(notANumber.status));
  checks.Equal(notANumber.output, std::nullopt, "a count that is no number: output");
  checks.Equal(notANumber.hasOutput, false, "a count that is no number: has_output");

  const Outcome badPage = Scrub(library, "a=b", "xay", 4242);
  checks.Equal(badPage.code, QUILLOMAR_ERROR, "a code page Windows lacks: code");
  checks.That(badPage.status.rfind("ERROR\r\n", 0) == 0 &&
                  badPage.status.find("4242") != std::string::npos,
              "a code page Windows lacks: the status names it: " + Shown(badPage.status));
  checks.Equal(badPage.output, std::nullopt, "a code page Windows lacks: output");

  // a-umlaut in lower case matches A-umlaut ignoring case, in the bytes of each code page; 0 is
  // the system's ANSI code page, Windows-1252 in the locale the tests give Wine.
  checks.Equal(Scrub(library, "::RCS=F|\xE4=x", "\xC4\r\n", 1252).output, std::string("x\r\n"),
               "ignoring case in Windows-1252");
  checks.Equal(Scrub(library, "::RCS=F|\xC3\xA4=x", "\xC3\x84\r\n", 65001).output,
               std::string("x\r\n"), "ignoring case in UTF-8");
  checks.Equal(Scrub(library, "::RCS=F|\xE4=x", "\xC4\r\n", 0).output, std::string("x\r\n"),
               "ignoring case in the ANSI code page");
  // Cyrillic ya, small and capital, in Windows-1251: the same letters as on Linux.
  checks.Equal(Scrub(library, "::RCS=F|\xFF=x", "\xDF\r\n", 1251).output, std::string("x\r\n"),
               "ignoring case in Windows-1251");

  // The code page a scrub uses: the number given when the system has it, the ANSI code page
  // for 0, and 0 for a number the system lacks.
  for (const unsigned number : {1252u, 1251u, 932u, 65001u})
    checks.Equal(library.codePage(number), number, "quillomar_code_page(" + std::to_string(number) + ")");
  checks.Equal(library.codePage(0), 1252u, "quillomar_code_page(0), the ANSI code page");
  checks.Equal(library.codePage(4242), 0u, "quillomar_code_page(4242), which Windows lacks");
}

// Null pointers are refused without a result; no text at all is an empty text.
void Arguments(const Library& library, Checks& checks) {
  auto* const unset = reinterpret_cast<quillomar_result*>(1);
  quillomar_result* result = unset;
  checks.Equal(library.scrub(nullptr, "x", 1, 0, &result), QUILLOMAR_BAD_ARGUMENT, "no command");
  checks.That(result == nullptr, "no command: the result is set to null");
  result = unset;
  checks.Equal(library.scrub("a=b", nullptr, 3, 0, &result), QUILLOMAR_BAD_ARGUMENT,
               "no text with a length");
  checks.That(result == nullptr, "no text with a length: the result is set to null");
  checks.Equal(library.scrub("a=b", "xay", 3, 0, nullptr), QUILLOMAR_BAD_ARGUMENT, "no result");

  result = nullptr;
  checks.Equal(library.scrub("a=b", nullptr, 0, 0, &result), QUILLOMAR_SUCCESS,
               "no text of length 0");
  if (result) {
    checks.Equal(std::string(result->output, result->output_length), std::string(),
                 "no text of length 0: output");
    library.free(result);
  }
  library.free(nullptr);
  checks.Equal(std::string(library.version()), std::string(QUILLOMAR_EXPECTED_VERSION), "version");
}

// The entry for UTF-16 callers, called as the VBA module calls it: with buffers for a likely
// result first and, when they are too small, once more with the sizes the entry asked for.
struct WideOutcome {
  int code = 0;
  std::u16string status;
  std::optional<std::u16string> output;
};

const unsigned short* Units(const std::u16string& s) {
  return reinterpret_cast<const unsigned short*>(s.data());
}
unsigned short* Units(std::u16string& s) { return reinterpret_cast<unsigned short*>(s.data()); }

WideOutcome ScrubWide(const Library& library, const std::u16string& command,
                      const std::u16string& text, unsigned codePage = 1252) {
  int statusLength = 0, outputLength = 0;
  std::u16string status(16, u'\0'), output(text.size() + 16, u'\0');
  int code = QUILLOMAR_BUFFER_TOO_SMALL;
  for (int attempt = 0; attempt < 2 && code == QUILLOMAR_BUFFER_TOO_SMALL; ++attempt) {
    code = library.scrubUtf16(Units(command), static_cast<int>(command.size()), Units(text),
                              static_cast<int>(text.size()), codePage, Units(status),
                              static_cast<int>(status.size()), &statusLength, Units(output),
                              static_cast<int>(output.size()), &outputLength);
    if (code == QUILLOMAR_BUFFER_TOO_SMALL) {
      status.assign(static_cast<std::size_t>(statusLength), u'\0');
      output.assign(static_cast<std::size_t>(outputLength > 0 ? outputLength : 0), u'\0');
    }
  }
  WideOutcome outcome{code, status.substr(0, static_cast<std::size_t>(statusLength)), std::nullopt};
  if (outputLength >= 0) outcome.output = output.substr(0, static_cast<std::size_t>(outputLength));
  return outcome;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

void Utf16(const Library& library, Checks& checks) {
  int compared = 0;
  for (const FixedRunCase& c : FixedRunCases()) {
    const auto command = Latin1(c.commStr), text = Latin1(c.raw), status = Latin1(c.status),
               out = Latin1(c.out);
    if (!command || !text || !status || !out) continue;
    const WideOutcome outcome = ScrubWide(library, *command, *text);
    checks.Equal(outcome.status, status, c.name + " as UTF-16: status");
    checks.Equal(outcome.output, out, c.name + " as UTF-16: output");
    checks.Equal(outcome.code, c.status == expected::kSuccess ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR,
                 c.name + " as UTF-16: code");
    ++compared;
  }
  checks.That(compared > 10, "the fixed runs as UTF-16: only " + std::to_string(compared));

  // A character the code page cannot carry is refused, never turned into a look-alike (best
  // fit would make the full-width bar a pair separator and the omega an O).
  struct Case {
    std::string name;
    std::u16string command, text;
    unsigned codePage;
    std::optional<std::u16string> output;  // none: the run is refused with this status
    std::u16string status;
  };
  const Case cases[] = {
      {"the euro sign, 0x80 in Windows-1252, comes back", u"a=\u20AC", u"xay", 1252,
       u"x\u20ACy\r\n", u"SUCCESS\r\n"},
      {"code page 0 is the ANSI code page, Windows-1252 here", u"a=\u20AC", u"\u20ACa", 0,
       u"\u20AC\u20AC\r\n", u"SUCCESS\r\n"},
      {"case ignored in UTF-8", u"::RCS=F|\u03C9=x", u"\u03A9z", 65001, u"xz\r\n",
       u"SUCCESS\r\n"},
      {"an omega in a Windows-1252 command string", u"\u03A9=x", u"y", 1252, std::nullopt,
       Wide(expected::UncarriedStatus("U+03A9", "1252"))},
      {"a full-width bar in a Windows-1252 command string", u"a=b\uFF5Cc=d", u"ac", 1252,
       std::nullopt, Wide(expected::UncarriedStatus("U+FF5C", "1252"))},
  };
  for (const Case& c : cases) {
    const WideOutcome outcome = ScrubWide(library, c.command, c.text, c.codePage);
    checks.Equal(outcome.status, c.status, c.name + ": status");
    checks.Equal(outcome.output, c.output, c.name + ": output");
    checks.Equal(outcome.code, c.output ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR, c.name + ": code");
  }
  const WideOutcome inText = ScrubWide(library, u"a=b", u"ab\u03A9");
  checks.That(inText.code == QUILLOMAR_ERROR && !inText.output &&
                  inText.status.find(u"U+03A9 at position 3") != std::u16string::npos,
              "an omega in a Windows-1252 text is refused with its place: " + Shown(inText.status));

  // Buffers too small: the sizes needed, nothing copied; the same call with those sizes works.
  const std::u16string command = u"a=bbbb", text = u"aa";
  std::u16string status(4, u'#'), output(4, u'#');
  int statusLength = 0, outputLength = 0;
  checks.Equal(library.scrubUtf16(Units(command), 6, Units(text), 2, 1252, Units(status), 4,
                                  &statusLength, Units(output), 4, &outputLength),
               QUILLOMAR_BUFFER_TOO_SMALL, "buffers too small: code");
  checks.Equal(statusLength, 9, "buffers too small: the status's length (SUCCESS CR LF)");
  checks.Equal(outputLength, 10, "buffers too small: the output's length");
  checks.Equal(status + output, u"########", "buffers too small: nothing copied");
  status.assign(9, u'#');
  output.assign(10, u'#');
  checks.Equal(library.scrubUtf16(Units(command), 6, Units(text), 2, 1252, Units(status), 9,
                                  &statusLength, Units(output), 10, &outputLength),
               QUILLOMAR_SUCCESS, "buffers of the sizes asked for: code");
  checks.Equal(status + output, u"SUCCESS\r\nbbbbbbbb\r\n", "buffers of the sizes asked for");

  // Wrong arguments are refused with no output.
  unsigned short buffer[64];
  outputLength = 7;
  checks.Equal(library.scrubUtf16(nullptr, 3, Units(text), 2, 1252, buffer, 64, &statusLength,
                                  buffer, 64, &outputLength),
               QUILLOMAR_BAD_ARGUMENT, "UTF-16: no command with a length");
  checks.Equal(outputLength, -1, "UTF-16: no command with a length: no output");
  checks.Equal(library.scrubUtf16(Units(command), -1, Units(text), 2, 1252, buffer, 64,
                                  &statusLength, buffer, 64, &outputLength),
               QUILLOMAR_BAD_ARGUMENT, "UTF-16: a negative length");
  checks.Equal(library.scrubUtf16(Units(command), 6, Units(text), 2, 1252, buffer, 64, nullptr,
                                  buffer, 64, &outputLength),
               QUILLOMAR_BAD_ARGUMENT, "UTF-16: no status length");
}

// The stream entry with callbacks of the header's types, so of its calling convention: the
// DLL calls them back as __stdcall functions on 32-bit Windows. Were the DLL to call them with
// another convention, each call would move the DLL's stack pointer by the arguments' size: the
// reader notes the depth of its frame at every call, and a text read a byte a call makes that
// drift show as one more depth per call, besides the wrong bytes or the crash that follow.
struct StreamReader {
  StreamReader(std::string Text, std::size_t Most) : text(std::move(Text)), most(Most) {}
  std::string text;
  std::size_t at = 0;
  std::size_t most = 1;  // bytes given at most per read; the pieces vary up to it
  int reads = 0, rewinds = 0;
  bool failAfterFirst = false;
  std::set<std::uintptr_t> depths;
};

long long QUILLOMAR_CALL ReadPiece(void* context, char* buffer, size_t capacity) {
  auto& reader = *static_cast<StreamReader*>(context);
  reader.depths.insert(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
  if (reader.failAfterFirst && reader.reads > 0) return -1;
  ++reader.reads;
  const std::size_t want = 1 + (static_cast<std::size_t>(reader.reads) * 7) % reader.most;
  const std::size_t n = std::min({want, capacity, reader.text.size() - reader.at});
  std::memcpy(buffer, reader.text.data() + reader.at, n);
  reader.at += n;
  return static_cast<long long>(n);
}

int QUILLOMAR_CALL RewindText(void* context) {
  auto& reader = *static_cast<StreamReader*>(context);
  reader.at = 0;
  ++reader.rewinds;
  return 0;
}

struct StreamWriter {
  std::string output;
  bool fail = false;
};

int QUILLOMAR_CALL WritePiece(void* context, const char* bytes, size_t length) {
  auto& writer = *static_cast<StreamWriter*>(context);
  if (writer.fail) return -1;
  writer.output.append(bytes, length);
  return 0;
}

struct StreamOutcome {
  int code = 0;
  std::string status;
  std::optional<std::string> output;  // what the writer took, when the result says it is output
  std::size_t outputLength = 0;
  bool outputIsNull = false;          // result->output is null, as the header says
};

StreamOutcome ScrubStream(const Library& library, const std::string& command,
                          StreamReader& reader, StreamWriter& writer, bool canRewind = true) {
  quillomar_result* raw = nullptr;
  StreamOutcome outcome;
  outcome.code = library.scrubStream(command.c_str(), ReadPiece, canRewind ? RewindText : nullptr,
                                     &reader, WritePiece, &writer, 1252, &raw);
  if (!raw) return outcome;
  std::unique_ptr<quillomar_result, FreeEntry> result(raw, library.free);
  outcome.status.assign(result->status, result->status_length);
  outcome.outputLength = result->output_length;
  outcome.outputIsNull = result->output == nullptr;
  if (result->has_output) outcome.output = writer.output;
  return outcome;
}

void Stream(const Library& library, Checks& checks) {
  // The fixed runs give quillomar_scrub's bytes in pieces of any size.
  for (const FixedRunCase& c : FixedRunCases()) {
    const Outcome whole = Scrub(library, c.commStr, c.raw);
    for (std::size_t most : {1u, 5u, 100000u}) {
      const std::string name = c.name + " streamed in pieces up to " + std::to_string(most);
      StreamReader reader(c.raw, most);
      StreamWriter writer;
      const StreamOutcome outcome = ScrubStream(library, c.commStr, reader, writer);
      checks.Equal(outcome.status, whole.status, name + ": status");
      checks.Equal(outcome.output, whole.output, name + ": output");
      checks.Equal(outcome.code, whole.code, name + ": code");
      if (outcome.output) {
        checks.Equal(static_cast<long long>(outcome.outputLength),
                     static_cast<long long>(outcome.output->size()), name + ": output_length");
      }
      checks.That(outcome.outputIsNull, name + ": result->output is null");
    }
  }

  // A window that falls back to the text's start reads the text again after rewind, once.
  const std::string fallback = "::STT=missing|::CNT=3|o=0", text = "one two three\r\n";
  const Outcome whole = Scrub(library, fallback, text);
  StreamReader reader(text, 4);
  StreamWriter writer;
  const StreamOutcome again = ScrubStream(library, fallback, reader, writer);
  checks.Equal(reader.rewinds, 1, "the window's fallback: rewinds");
  checks.Equal(again.status, whole.status, "the window's fallback: status");
  checks.Equal(again.output, whole.output, "the window's fallback: output");
  checks.Equal(again.output, std::string("0ne\r\n"), "the window's fallback: the output's bytes");

  // Failures of the caller's side end the run with their reason and no output.
  struct Failure {
    std::string name, command;
    bool canRewind, readerFails, writerFails;
    std::string reason;
  };
  const Failure failures[] = {
      {"no rewind for the fallback", fallback, false, false, false,
       "the caller's reader cannot start the text again"},
      {"a failing reader", "a=b", true, true, false, "the caller's reader failed"},
      {"a failing writer", "a=b", true, false, true, "the caller's writer failed"},
  };
  for (const Failure& f : failures) {
    StreamReader failing(std::string(5000, 'a'), 100);
    failing.failAfterFirst = f.readerFails;
    StreamWriter refusing;
    refusing.fail = f.writerFails;
    const StreamOutcome outcome = ScrubStream(library, f.command, failing, refusing, f.canRewind);
    checks.Equal(outcome.code, QUILLOMAR_ERROR, f.name + ": code");
    checks.That(outcome.status.rfind("ERROR\r\n", 0) == 0 &&
                    outcome.status.find(f.reason) != std::string::npos,
                f.name + ": status " + Shown(outcome.status));
    checks.Equal(outcome.output, std::nullopt, f.name + ": output");
  }

  // Many calls: a text of 200,000 bytes read a byte a call.
  std::string many;
  for (int i = 0; many.size() < 200000; ++i) many += "row " + std::to_string(i) + " xay\n";
  const Outcome manyWhole = Scrub(library, "a=b", many);
  StreamReader byteReader(many, 1);
  StreamWriter lineWriter;
  const StreamOutcome manyStreamed = ScrubStream(library, "a=b", byteReader, lineWriter);
  checks.Equal(manyStreamed.code, QUILLOMAR_SUCCESS, "a byte a read: code");
  checks.That(manyStreamed.output == manyWhole.output,
              "a byte a read: the output differs from quillomar_scrub's (" +
                  std::to_string(manyStreamed.output ? manyStreamed.output->size() : 0) +
                  " bytes against " + std::to_string(manyWhole.output ? manyWhole.output->size() : 0) +
                  ")");
  checks.That(byteReader.reads >= static_cast<int>(many.size()),
              "a byte a read: " + std::to_string(byteReader.reads) + " reads");
  checks.That(byteReader.depths.size() <= 8,
              "a byte a read: the reader was called at " + std::to_string(byteReader.depths.size()) +
                  " stack depths in " + std::to_string(byteReader.reads) +
                  " calls; a calling convention that differs moves it at every call");

  // Null callbacks are refused without a result.
  auto* const unset = reinterpret_cast<quillomar_result*>(1);
  quillomar_result* result = unset;
  checks.Equal(library.scrubStream("a=b", nullptr, RewindText, &reader, WritePiece, &writer, 0,
                                   &result),
               QUILLOMAR_BAD_ARGUMENT, "stream: no reader");
  checks.That(result == nullptr, "stream: no reader: the result is set to null");
  result = unset;
  checks.Equal(library.scrubStream("a=b", ReadPiece, RewindText, &reader, nullptr, &writer, 0,
                                   &result),
               QUILLOMAR_BAD_ARGUMENT, "stream: no writer");
  checks.That(result == nullptr, "stream: no writer: the result is set to null");
}

// Each call has its own text and pairs, some through the UTF-16 entry, and some meet an error
// that goes on or stops, so a result that leaked between threads, or state kept between calls,
// shows as a wrong byte.
struct ThreadWork {
  const Library* library;
  Checks* checks;
  int thread;
};

DWORD WINAPI ScrubMany(void* argument) {
  const ThreadWork& work = *static_cast<ThreadWork*>(argument);
  const Library& library = *work.library;
  int wrong = 0;
  std::string first;
  for (int i = 0; i < 1000; ++i) {
    const std::string tag = std::to_string(work.thread) + "-" + std::to_string(i);
    const std::string text = "row " + tag + "\nx\n";
    bool right;
    if (i % 5 == 2) {
      const WideOutcome o = ScrubWide(library, u"x=\u20AC" + Wide(tag), Wide(text));
      right = o.code == QUILLOMAR_SUCCESS &&
              o.output == u"row " + Wide(tag) + u"\r\n\u20AC" + Wide(tag) + u"\r\n";
    } else if (i % 5 == 3) {
      const Outcome o = Scrub(library, "::STP=999|x=" + tag, text);
      right = o.status == expected::kPosBeyondEndStatus &&
              o.output == "row " + tag + "\r\n" + tag + "\r\n";
    } else if (i % 5 == 4) {
      const Outcome o = Scrub(library, "::CNT=" + tag + "|x=y", text);
      right = o.code == QUILLOMAR_ERROR && o.status.find("'" + tag + "'") != std::string::npos &&
              !o.output;
    } else {
      const Outcome o = Scrub(library, "x=" + tag + "|row=R", text);
      right = o.status == expected::kSuccess && o.output == "R " + tag + "\r\n" + tag + "\r\n";
    }
    if (!right && wrong++ == 0) first = tag;
  }
  work.checks->That(wrong == 0, "thread " + std::to_string(work.thread) + ": " +
                                    std::to_string(wrong) + " of 1000 scrubs wrong, first " + first);
  return 0;
}

void Threads(const Library& library, Checks& checks) {
  constexpr int kThreads = 8;
  std::vector<ThreadWork> work;
  for (int t = 0; t < kThreads; ++t) work.push_back({&library, &checks, t});
  std::vector<HANDLE> threads;
  for (ThreadWork& w : work) {
    const HANDLE thread = ::CreateThread(nullptr, 0, ScrubMany, &w, 0, nullptr);
    checks.That(thread != nullptr, "thread " + std::to_string(w.thread) + " started");
    if (thread) threads.push_back(thread);
  }
  const DWORD waited = ::WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(),
                                                TRUE, 240000);
  checks.That(waited < WAIT_OBJECT_0 + threads.size(), "the threads ended within 4 minutes");
  for (HANDLE thread : threads) ::CloseHandle(thread);
}

#if defined(__i386__)
// Calls Entry with these 32-bit argument words pushed as VBA's Declare pushes them and gives the
// bytes by which the stack pointer moved across the call: 0 when the entry took its arguments
// off the stack, as a __stdcall function does and as VBA requires ("Bad DLL calling
// convention" otherwise); minus the arguments' size for a __cdecl one.
long StackMovedByCall(void* entry, const std::vector<std::uint32_t>& words, std::uint32_t& result) {
  long count = static_cast<long>(words.size());
  std::uint32_t eax;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "jecxz 2f\n"
      "1:\n\t"
      "pushl -4(%%edi,%%ecx,4)\n\t"
      "loop 1b\n"
      "2:\n\t"
      "call *%%ebx\n\t"
      "movl %%esp, %%ecx\n\t"
      "subl %%esi, %%ecx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(eax), "+c"(count)
      : "b"(entry), "D"(words.data())
      : "esi", "edx", "memory", "cc");
  result = eax;
  return count;
}

std::uint32_t Word(const void* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

void CallingConvention(const Library& library, Checks& checks) {
  std::uint32_t returned = 0;
  checks.Equal(StackMovedByCall(reinterpret_cast<void*>(library.version), {}, returned), 0,
               "quillomar_version: stack moved");
  checks.Equal(std::string(reinterpret_cast<const char*>(returned)),
               std::string(QUILLOMAR_EXPECTED_VERSION), "quillomar_version through __stdcall");

  const std::string command = "a=b", text = "xay";
  quillomar_result* result = nullptr;
  const std::vector<std::uint32_t> scrubWords = {Word(command.c_str()), Word(text.data()),
                                                 static_cast<std::uint32_t>(text.size()), 1252,
                                                 Word(&result)};
  checks.Equal(StackMovedByCall(reinterpret_cast<void*>(library.scrub), scrubWords, returned), 0,
               "quillomar_scrub: stack moved");
  checks.Equal(static_cast<int>(returned), QUILLOMAR_SUCCESS, "quillomar_scrub through __stdcall");
  checks.That(result && result->output &&
                  std::string(result->output, result->output_length) == "xby\r\n",
              "quillomar_scrub through __stdcall: output");

  checks.Equal(StackMovedByCall(reinterpret_cast<void*>(library.free), {Word(result)}, returned), 0,
               "quillomar_free: stack moved");
  checks.Equal(StackMovedByCall(reinterpret_cast<void*>(library.codePage), {1251}, returned), 0,
               "quillomar_code_page: stack moved");
  checks.Equal(returned, 1251u, "quillomar_code_page through __stdcall");

  const std::u16string wideCommand = u"a=\u20AC", wideText = u"xay";
  std::u16string status(16, u'\0'), output(16, u'\0');
  int statusLength = 0, outputLength = 0;
  const std::vector<std::uint32_t> utf16Words = {
      Word(wideCommand.data()), 3, Word(wideText.data()), 3, 1252,
      Word(status.data()),      16, Word(&statusLength), Word(output.data()), 16,
      Word(&outputLength)};
  checks.Equal(StackMovedByCall(reinterpret_cast<void*>(library.scrubUtf16), utf16Words, returned),
               0, "quillomar_scrub_utf16: stack moved");
  checks.Equal(static_cast<int>(returned), QUILLOMAR_SUCCESS,
               "quillomar_scrub_utf16 through __stdcall");
  checks.Equal(output.substr(0, outputLength > 0 ? outputLength : 0), u"x\u20ACy\r\n",
               "quillomar_scrub_utf16 through __stdcall: output");

  // The stream entry, which in turn calls the callbacks as __stdcall functions; the window
  // falls back, so rewind is called too.
  const std::string fallback = "::STT=missing|::CNT=3|o=0";
  StreamReader reader("one two three\r\n", 3);
  StreamWriter writer;
  result = nullptr;
  const std::vector<std::uint32_t> streamWords = {
      Word(fallback.c_str()), Word(reinterpret_cast<void*>(ReadPiece)),
      Word(reinterpret_cast<void*>(RewindText)), Word(&reader),
      Word(reinterpret_cast<void*>(WritePiece)), Word(&writer), 1252, Word(&result)};
  checks.Equal(StackMovedByCall(reinterpret_cast<void*>(library.scrubStream), streamWords, returned),
               0, "quillomar_scrub_stream: stack moved");
  checks.Equal(static_cast<int>(returned), QUILLOMAR_ERROR,
               "quillomar_scrub_stream through __stdcall");
  checks.Equal(reader.rewinds, 1, "quillomar_scrub_stream through __stdcall: rewinds");
  checks.That(result && result->has_output && !result->output && writer.output == "0ne\r\n",
              "quillomar_scrub_stream through __stdcall: output " + Shown(writer.output));
  library.free(result);
}
#else
void CallingConvention(const Library&, Checks& checks) {
  checks.That(false, "64-bit Windows has one calling convention: this group is for 32-bit builds");
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, std::function<void(const Library&, Checks&)>> groups = {
      {"fixed-runs", FixedRuns}, {"errors", Errors},   {"arguments", Arguments},
      {"utf16", Utf16},          {"stream", Stream},   {"threads", Threads},
      {"calling-convention", CallingConvention},
  };
  const auto group = argc == 2 ? groups.find(argv[1]) : groups.end();
  if (group == groups.end()) {
    std::printf("usage: LibraryCaller GROUP, one of:");
    for (const auto& [name, run] : groups) std::printf(" %s", name.c_str());
    std::printf("\n");
    return 2;
  }
  const std::optional<Library> library = Load();
  if (!library) return 2;
  Checks checks;
  group->second(*library, checks);
  return checks.Report();
}
