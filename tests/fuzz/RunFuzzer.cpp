// Whole runs of the program from one input, in process with the scripted desktop (no real wait
// for the start timer). Besides crashes and what the sanitizers find, a run is stopped with a
// message when it breaks what a calling script relies on:
//   (a) ScrubSemaphore.txt is there after every run and begins with SUCCESS or ERROR;
//   (b) SUCCESS comes with a ModData.txt;
//   (c) nothing but the run files is left in the program folder: no temporary file;
//   (d) a command string of plain pairs (no code, no option) gives exactly those pairs applied
//       in order to the text, as worked out here by a plain reference, no box, and SUCCESS
//       unless there were more elements than the pair table holds.
//
// The input: byte 0 chooses the setting of the run, byte 1 the answers to the first boxes, then
// the command string up to the first NUL (a command line cannot carry one), then RawData.txt.
// Both leading bytes read as letters in the seeds: '@' is all defaults.
//   byte 0, bits 0-1: code page: Windows-1252, UTF-8, KOI8-R, Big5 (double-byte)
//           bit 2:    an older, longer ModData.txt is in the folder and must be written over
//           bit 3:    there is no RawData.txt
//           bit 4:    the program is started without an argument (the default command string)
//   byte 1: three answers of two bits each, from bit 0: none (the box's default from then on),
//           OK, Abort, Retry.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/CodePage.h"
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

struct FuzzInput {
  const CodePage* page = nullptr;
  bool oldOutput = false;
  bool withInput = true;
  bool withArgument = true;
  std::vector<TModalResult> answers;
  std::string commStr;
  std::string raw;
};

FuzzInput Decode(const std::uint8_t* data, std::size_t size) {
  FuzzInput in;
  const std::uint8_t settings = size > 0 ? data[0] : 0;
  const std::uint8_t answers = size > 1 ? data[1] : 0;
  in.page = &pages->Choose(settings & 3);
  in.oldOutput = settings & 4;
  in.withInput = !(settings & 8);
  in.withArgument = !(settings & 16);
  for (int shift = 0; shift < 6; shift += 2) {
    const unsigned a = (answers >> shift) & 3;
    if (a == 0) break;
    in.answers.push_back(a == 1 ? TModalResult::mrOk
                         : a == 2 ? TModalResult::mrAbort : TModalResult::mrRetry);
  }
  const std::string rest = size > 2 ? std::string(reinterpret_cast<const char*>(data) + 2, size - 2)
                                    : std::string();
  const std::size_t nul = rest.find('\0');
  in.commStr = rest.substr(0, nul);
  if (nul != std::string::npos) in.raw = rest.substr(nul + 1);
  return in;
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

[[noreturn]] void Broken(const std::string& what, const FuzzInput& in, const std::string& more = "") {
  std::fprintf(stderr,
               "\nRunFuzzer: INVARIANT BROKEN: %s\n"
               "  code page: %s; argument: %s; RawData.txt: %s; older ModData.txt: %s\n"
               "  command string: \"%s\"\n  RawData.txt: \"%s\"\n%s\n",
               what.c_str(), in.page->Name().c_str(), in.withArgument ? "yes" : "none",
               in.withInput ? "yes" : "none", in.oldOutput ? "yes" : "no",
               Shown(in.commStr).c_str(), Shown(in.raw).c_str(), more.c_str());
  std::fflush(stderr);
  std::abort();
}

bool HasPrefix(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

const std::set<std::string> kRunFiles = {"DBug.txt", "RawData.txt", "ModData.txt",
                                         "ScrubSemaphore.txt", "Quillomar"};

const std::string kOldOutput(200, 'O');

void CheckRun(InProcessRun& run, const FuzzInput& in, const std::string& escaped) {
  if (!escaped.empty()) std::fprintf(stderr, "RunFuzzer: escaped the run: %s\n", escaped.c_str());

  // (c) first: a file left over says most about what went wrong before.
  const std::filesystem::path folder = std::filesystem::path(run.File("Quillomar")).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!kRunFiles.count(name)) Broken("left over in the program folder: " + name, in);
  }

  // (a)
  const std::string semaphore = run.File("ScrubSemaphore.txt");
  if (!Exists(semaphore)) Broken("no ScrubSemaphore.txt after the run", in);
  const std::string status = ReadFileBytes(semaphore);
  const bool success = HasPrefix(status, "SUCCESS\r\n");
  if (!success && !HasPrefix(status, "ERROR\r\n"))
    Broken("ScrubSemaphore.txt begins with neither SUCCESS nor ERROR", in,
           "  status: \"" + Shown(status) + "\"");

  // (b)
  const std::string output = run.File("ModData.txt");
  if (success && !Exists(output)) Broken("SUCCESS without a ModData.txt", in);

  if (std::find(run.Desktop().Log.begin(), run.Desktop().Log.end(), "quit") ==
      run.Desktop().Log.end())
    Broken("the program did not close itself", in);

  // (d). Not in a double-byte code page: there a "|" that is the second byte of a character
  // separates nothing, which the plain reference does not know.
  const bool plainPairs = in.withArgument && in.withInput && !in.commStr.empty() &&
                          in.commStr.find("::") == std::string::npos &&
                          in.page->GetKind() != CodePage::Kind::DoubleByte;
  if (!plainPairs) return;
  const reference::Expected want = reference::PlainPairsApplied(in.commStr, in.raw);
  if (want.tooManyEntries ? status != expected::kTooManyEntriesStatus
                              : status != expected::kSuccess)
    Broken("plain pairs: unexpected status", in,
           "  status: \"" + Shown(status) + "\"\n  expected too many entries: " +
               (want.tooManyEntries ? "yes" : "no"));
  if (!run.Desktop().Boxes.empty())
    Broken("plain pairs: a box was shown", in, "  box: \"" + Shown(run.Desktop().Boxes[0].Box.Text) + "\"");
  if (!Exists(output)) Broken("plain pairs: no ModData.txt", in);
  const std::string actual = ReadFileBytes(output);
  if (actual != want.output)
    Broken("plain pairs: ModData.txt differs from the pairs applied in order", in,
           "  expected: \"" + Shown(want.output) + "\"\n  actual:   \"" + Shown(actual) + "\"");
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
  {
    InProcessRun run(in.withArgument ? std::optional<std::string>(in.commStr) : std::nullopt,
                     in.withInput ? std::optional<std::string>(in.raw) : std::nullopt);
    if (in.oldOutput) WriteFileBytes(run.File("ModData.txt"), kOldOutput);
    run.Desktop().Answers.assign(in.answers.begin(), in.answers.end());
    std::string escaped;
    try {
      run.Start();
      run.RunLoop();
    } catch (const std::exception& e) {
      escaped = e.what();
    }
    CheckRun(run, in, escaped);
  }
  return 0;
}
