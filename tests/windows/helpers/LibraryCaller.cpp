// A Windows program that uses quillomar.dll as VBA's Declare and Python's ctypes do: it loads the
// DLL with LoadLibraryW from its own folder and finds each entry by its plain name with
// GetProcAddress, with no import library. It runs one group of checks and prints one line for
// each check that fails, then a count; the exit code is 0 when all passed, 1 when some failed,
// 2 when the DLL or an entry could not be found.
//   LibraryCaller GROUP    (fixed-runs, errors, arguments, threads, calling-convention)
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillomar.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FixedRunCases.h"

namespace {

// The entries' types come from the header, calling convention included, so a header that
// changes an entry's shape changes what this program calls.
using VersionEntry = decltype(&quillomar_version);
using ScrubEntry = decltype(&quillomar_scrub);
using FreeEntry = decltype(&quillomar_free);

struct Library {
  std::wstring path;
  HMODULE module = nullptr;
  VersionEntry version = nullptr;
  ScrubEntry scrub = nullptr;
  FreeEntry free = nullptr;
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
      !Find(library, "quillomar_free", library.free))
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

// Each call has its own text and pairs, and some meet an error that goes on or stops, so a result
// that leaked between threads, or state kept between calls, shows as a wrong byte.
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
    if (i % 5 == 3) {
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
      {"threads", Threads},      {"calling-convention", CallingConvention},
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
