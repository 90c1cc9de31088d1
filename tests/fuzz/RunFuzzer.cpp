// Whole runs of the program from one input, in process with the scripted desktop (no real wait
// for the start timer): first on a sound disk, then, when the input chooses a file-system call
// to fail, once more with that call failed through the platform's fault hook, as a full disk, a
// failing disk or a refused access fails it. Besides crashes and what the sanitizers find, a run
// is stopped with a message when it breaks what a calling script relies on:
//   (a) the run ends by itself: no exception escapes it, and the program closes;
//   (b) ScrubSemaphore.txt is there after every run, begins with SUCCESS or ERROR and is
//       complete, its last line ending with CR LF;
//   (c) nothing but the run files is left in the program folder: no temporary file;
//   (d) every run finds a ModData.txt of an earlier run, which no run can write (it has no line
//       end). After SUCCESS, ModData.txt is a text of this run; after ERROR it is the earlier
//       one untouched or a whole text, every line ending in CR LF: never a part of one;
//   (e) on a sound disk, a command string of plain pairs (no code, no option) gives exactly
//       those pairs applied in order to the text, as worked out by a plain reference, no box,
//       and SUCCESS unless there were more elements than the pair table holds;
//   (f) with a call failed, ModData.txt is the earlier one or exactly the text that the run
//       writes on a sound disk (its boxes answered by their defaults where the sound run was
//       aborted before it wrote one), and SUCCESS only where the sound run reports SUCCESS.
//
// The input: byte 0 chooses the setting of the run, byte 1 the answers to the first boxes,
// byte 2 the failing call, then the command string up to the first NUL (a command line cannot
// carry one), then RawData.txt. The leading bytes read as letters in the seeds: '@' is all
// defaults and no fault.
//   byte 0, bits 0-1: code page: Windows-1252, UTF-8, KOI8-R, Big5 (double-byte)
//           bit 2:    the earlier run's files are longer: a ModData.txt of 200 bytes to be
//                     written over whole, and a ScrubSemaphore.txt to be replaced (without
//                     it, a short ModData.txt and no status file)
//           bit 3:    there is no RawData.txt
//           bit 4:    the program is started without an argument (the default command string)
//   byte 1: three answers of two bits each, from bit 0: none (the box's default from then on),
//           OK, Abort, Retry.
//   byte 2, bits 0-4: N, the call that fails, from 1; 0 fails none. A run makes some 50 calls.
//           bit 5:    N counts back from the run's last call, so that a seed for the status
//                     report stays on it when the start of the run changes
//           bits 6-7: the error: ENOSPC, EIO, EACCES, EROFS
//   So 'A' to 'Z' fail calls 1 to 26 with EIO, 'a' to 'z' the last to the 26th from the end;
//   '!' to '?' fail the last to the 31st from the end with ENOSPC.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "tests/fuzz/InjectedFault.h"
#include "tests/fuzz/PlainPairsReference.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FormFixture.h"

using platform::CodePage;
using platform::TModalResult;
using reference::kAppliedPairs;
using reference::Pair;
using reference::PairOf;
using reference::Split;

namespace {

// ---- The code pages an input can choose; those the machine cannot make stand back to 1252.

std::unique_ptr<CodePage> FromLocaleOrNull(const char* name) {
  try {
    return CodePage::FromLocale(name);
  } catch (const std::exception&) {
    std::fprintf(stderr, "RunFuzzer: locale %s is not available; Windows-1252 runs instead\n",
                 name);
    return nullptr;
  }
}

struct CodePages {
  std::unique_ptr<CodePage> utf8, koi8r, big5;
  const CodePage& Choose(unsigned choice) const {
    const CodePage* page = choice == 1 ? utf8.get() : choice == 2 ? koi8r.get()
                         : choice == 3 ? big5.get() : nullptr;
    return page ? *page : CodePage::Windows1252();
  }
};

CodePages* pages = nullptr;

// ---- The input.

struct FaultChoice {
  long call = 0;  // N; 0: no call fails
  bool fromEnd = false;
  int error = 0;
};

struct FuzzInput {
  const CodePage* page = nullptr;
  bool longerOldFiles = false;
  bool withInput = true;
  bool withArgument = true;
  std::vector<TModalResult> answers;
  FaultChoice fault;
  std::string commStr;
  std::string raw;
};

constexpr int kErrors[] = {ENOSPC, EIO, EACCES, EROFS};
constexpr std::size_t kLeadingBytes = 3;

FuzzInput Decode(const std::uint8_t* data, std::size_t size) {
  FuzzInput in;
  const std::uint8_t settings = size > 0 ? data[0] : 0;
  const std::uint8_t answers = size > 1 ? data[1] : 0;
  const std::uint8_t fault = size > 2 ? data[2] : 0;
  in.page = &pages->Choose(settings & 3);
  in.longerOldFiles = settings & 4;
  in.withInput = !(settings & 8);
  in.withArgument = !(settings & 16);
  for (int shift = 0; shift < 6; shift += 2) {
    const unsigned a = (answers >> shift) & 3;
    if (a == 0) break;
    in.answers.push_back(a == 1 ? TModalResult::mrOk
                         : a == 2 ? TModalResult::mrAbort : TModalResult::mrRetry);
  }
  in.fault.call = fault & 31;
  in.fault.fromEnd = fault & 32;
  in.fault.error = kErrors[fault >> 6];
  const std::string rest =
      size > kLeadingBytes
          ? std::string(reinterpret_cast<const char*>(data) + kLeadingBytes, size - kLeadingBytes)
          : std::string();
  const std::size_t nul = rest.find('\0');
  in.commStr = rest.substr(0, nul);
  if (nul != std::string::npos) in.raw = rest.substr(nul + 1);
  return in;
}

// The number of the call to fail in a run that makes `calls` of them on a sound disk (the run
// with the fault makes the same ones up to it); 0 when the choice lands past the run's end.
long FailingCall(const FaultChoice& fault, long calls) {
  if (fault.call == 0 || fault.call > calls) return 0;
  return fault.fromEnd ? calls - fault.call + 1 : fault.call;
}

// ---- Keeping runs small: pairs may legitimately make a text grow without bound ("a=aa" a
// hundred times), which is the caller's choice and not a fault. Such inputs are passed over.

bool IsOptionCode(const std::string& side) {
  if (side.size() < 4 || side.compare(0, 2, "::") != 0) return false;
  const auto up = [&](std::size_t i) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(side[i])));
  };
  const std::string code{up(2), up(3)};
  // These clear the side they begin, so the pair replaces nothing.
  return code == "ST" || code == "EN" || code == "CN" || code == "SO" || code == "VI";
}

bool MayGrowTooLarge(const FuzzInput& in) {
  constexpr double kLimit = 4 << 20;
  // Codes never make a side longer than it is written; a side with codes is at least one byte.
  double bound = 2.0 * static_cast<double>(in.raw.size()) + 2;
  const std::vector<std::string> elements = Split(in.commStr, '|');
  for (std::size_t i = 0; i < elements.size() && i < kAppliedPairs; ++i) {
    const Pair pair = PairOf(elements[i]);
    if (!pair.present || pair.left.empty() || IsOptionCode(pair.left)) continue;
    const double shortest =
        pair.left.find("::") == std::string::npos ? static_cast<double>(pair.left.size()) : 1.0;
    bound *= std::max(1.0, static_cast<double>(pair.right.size()) / shortest);
    if (bound > kLimit) return true;
  }
  return false;
}

// ---- One run, and what it left.

// The files of an earlier run. No run writes either: a text the program writes is empty or
// ends with CR LF, and a report begins with SUCCESS or ERROR.
const std::string kOldOutput = "ModData.txt of an earlier run";
const std::string kLongerOldOutput(200, 'O');
const std::string kOldStatus = "STATUS OF AN EARLIER RUN\r\n";

const std::string& OldOutput(const FuzzInput& in) {
  return in.longerOldFiles ? kLongerOldOutput : kOldOutput;
}

const std::set<std::string> kRunFiles = {"DBug.txt", "RawData.txt", "ModData.txt",
                                         "ScrubSemaphore.txt", "Quillomar"};

struct RunResult {
  std::string label;    // which of the input's runs
  std::string escaped;  // the message of an exception that got out of the run
  std::vector<std::string> leftOver;
  std::optional<std::string> status, output;
  bool closed = false;
  std::vector<std::string> boxes;
  long calls = 0;  // file-system calls made
  std::string fault, callList;
};

RunResult Run(const FuzzInput& in, const std::string& label,
              const std::vector<TModalResult>& answers, long failingCall = 0, int error = 0) {
  RunResult r;
  r.label = label;
  InProcessRun run(in.withArgument ? std::optional<std::string>(in.commStr) : std::nullopt,
                   in.withInput ? std::optional<std::string>(in.raw) : std::nullopt);
  WriteFileBytes(run.File("ModData.txt"), OldOutput(in));
  if (in.longerOldFiles) WriteFileBytes(run.File("ScrubSemaphore.txt"), kOldStatus);
  run.Desktop().Answers.assign(answers.begin(), answers.end());
  {
    // For the run alone: the checks' own reads below must not fail.
    InjectedFault fault(failingCall, error);
    try {
      run.Start();
      run.RunLoop();
    } catch (const std::exception& e) {
      r.escaped = e.what();
    }
    fault.Remove();
    r.calls = fault.Calls();
    r.fault = fault.Describe();
    r.callList = fault.CallList();
  }

  const std::filesystem::path folder = std::filesystem::path(run.File("Quillomar")).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!kRunFiles.count(name)) r.leftOver.push_back(name);
  }
  const auto contents = [&](const char* name) -> std::optional<std::string> {
    if (!Exists(run.File(name))) return std::nullopt;
    return ReadFileBytes(run.File(name));
  };
  r.status = contents("ScrubSemaphore.txt");
  r.output = contents("ModData.txt");
  const std::vector<std::string>& log = run.Desktop().Log;
  r.closed = std::find(log.begin(), log.end(), "quit") != log.end();
  for (const RecordedBox& box : run.Desktop().Boxes) r.boxes.push_back(box.Box.Text);
  return r;
}

// The text a run wrote to ModData.txt; none when the earlier one is still there.
std::optional<std::string> TextWritten(const FuzzInput& in, const RunResult& r) {
  if (!r.output || *r.output == OldOutput(in)) return std::nullopt;
  return r.output;
}

// ---- Checking.

std::string Shown(const std::string& s, std::size_t limit = 400) {
  std::string out;
  for (std::size_t i = 0; i < s.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\\') out += "\\\\";
    else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (s.size() > limit) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

[[noreturn]] void Broken(const std::string& what, const FuzzInput& in, const RunResult& run,
                         const std::string& more = "") {
  std::fprintf(stderr,
               "\nRunFuzzer: INVARIANT BROKEN in %s: %s\n"
               "  failed call: %s\n"
               "  code page: %s; argument: %s; RawData.txt: %s; earlier files: %s\n"
               "  command string: \"%s\"\n  RawData.txt: \"%s\"\n%s\n"
               "  the run's file-system calls: %s\n",
               run.label.c_str(), what.c_str(), run.fault.c_str(), in.page->Name().c_str(),
               in.withArgument ? "yes" : "none", in.withInput ? "yes" : "none",
               in.longerOldFiles ? "longer" : "short", Shown(in.commStr).c_str(),
               Shown(in.raw).c_str(), more.c_str(), run.callList.c_str());
  std::fflush(stderr);
  std::abort();
}

bool HasPrefix(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWithLineEnd(const std::string& s) {
  return s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0;
}

bool IsSuccess(const RunResult& r) { return HasPrefix(*r.status, "SUCCESS\r\n"); }

// (a) to (d), for every run.
void CheckEveryRun(const FuzzInput& in, const RunResult& r) {
  if (!r.escaped.empty())
    Broken("an exception escaped the run: the form did not end it with a report of its own", in,
           r, "  exception: " + r.escaped);
  // A file left over says most about what went wrong, so it comes first.
  for (const std::string& name : r.leftOver)
    Broken("left over in the program folder: " + name, in, r);

  if (!r.status) Broken("no ScrubSemaphore.txt after the run", in, r);
  const std::string status = "  status: \"" + Shown(*r.status) + "\"";
  const bool success = IsSuccess(r);
  if (!success && !HasPrefix(*r.status, "ERROR\r\n"))
    Broken("ScrubSemaphore.txt begins with neither SUCCESS nor ERROR", in, r, status);
  if (!EndsWithLineEnd(*r.status))
    Broken("ScrubSemaphore.txt is incomplete: its last line does not end with CR LF", in, r,
           status);

  if (!r.closed) Broken("the program did not close itself", in, r);

  if (!r.output) Broken("ModData.txt is gone", in, r, status);
  const std::optional<std::string> written = TextWritten(in, r);
  if (success && !written) Broken("SUCCESS, but ModData.txt is still the earlier run's", in, r);
  if (written && reference::Lines(*written) != *written)
    Broken("ModData.txt is neither the earlier run's nor a whole text", in, r,
           status + "\n  ModData.txt: \"" + Shown(*written) + "\"");
}

// (e). Not in a double-byte code page: there a "|" that is the second byte of a character
// separates nothing, which the plain reference does not know.
void CheckPlainPairs(const FuzzInput& in, const RunResult& r) {
  const bool plainPairs = in.withArgument && in.withInput && !in.commStr.empty() &&
                          in.commStr.find("::") == std::string::npos &&
                          in.page->GetKind() != CodePage::Kind::DoubleByte;
  if (!plainPairs) return;
  const reference::Expected want = reference::PlainPairsApplied(in.commStr, in.raw);
  if (want.tooManyEntries ? *r.status != expected::kTooManyEntriesStatus
                          : *r.status != expected::kSuccess)
    Broken("plain pairs: unexpected status", in, r,
           "  status: \"" + Shown(*r.status) + "\"\n  expected too many entries: " +
               (want.tooManyEntries ? "yes" : "no"));
  if (!r.boxes.empty())
    Broken("plain pairs: a box was shown", in, r, "  box: \"" + Shown(r.boxes[0]) + "\"");
  if (*r.output != want.output)
    Broken("plain pairs: ModData.txt differs from the pairs applied in order", in, r,
           "  expected: \"" + Shown(want.output) + "\"\n  actual:   \"" + Shown(*r.output) + "\"");
}

// (f). text: what the run writes on a sound disk, if it writes anything.
void CheckFaultedRun(const FuzzInput& in, const RunResult& r, const RunResult& sound,
                     const std::optional<std::string>& text) {
  if (const std::optional<std::string> written = TextWritten(in, r)) {
    if (!text) Broken("ModData.txt written where the run on a sound disk writes none", in, r);
    if (*written != *text)
      Broken("ModData.txt is neither the earlier run's nor this run's text", in, r,
             "  expected: \"" + Shown(*text) + "\"\n  actual:   \"" + Shown(*written) + "\"");
  }
  if (IsSuccess(r) && *r.status != *sound.status)
    Broken("SUCCESS with a failed call, where the run on a sound disk reports otherwise", in, r,
           "  sound run's status: \"" + Shown(*sound.status) + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The generated locales of the tests' build (KOI8-R, Big5); C.UTF-8 comes with the system.
  setenv("LOCPATH", QUILLOMAR_TEST_LOCPATH, 1);
  pages = new CodePages{FromLocaleOrNull("C.UTF-8"), FromLocaleOrNull("ru_RU.KOI8-R"),
                        FromLocaleOrNull("zh_TW.BIG5")};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in = Decode(data, size);
  if (MayGrowTooLarge(in)) return -1;  // not added to the corpus
  CodePage::SetSystemForTesting(in.page);

  const RunResult sound = Run(in, "the run on a sound disk", in.answers);
  CheckEveryRun(in, sound);
  CheckPlainPairs(in, sound);

  const long failing = FailingCall(in.fault, sound.calls);
  if (failing == 0) return 0;
  const RunResult faulted =
      Run(in, "the run with a failed call", in.answers, failing, in.fault.error);
  CheckEveryRun(in, faulted);

  // The text of this run. An answer Abort keeps the sound run from writing it; the boxes'
  // default answers never abort, and the answers say nothing about the text itself.
  std::optional<std::string> text = TextWritten(in, sound);
  if (!text && !in.answers.empty()) {
    const RunResult byDefaults = Run(in, "the run on a sound disk with the boxes' defaults", {});
    CheckEveryRun(in, byDefaults);
    text = TextWritten(in, byDefaults);
  }
  CheckFaultedRun(in, faulted, sound, text);
  return 0;
}
