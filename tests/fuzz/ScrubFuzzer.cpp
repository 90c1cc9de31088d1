// The scrub function itself, from one input, without files or a desktop: the command string and
// the text go in as a library caller hands them over, the boxes are answered from the input and
// then by their defaults. Besides crashes and what the sanitizers find, an input is stopped with
// a message when the result breaks what a caller relies on:
//   (a) the status begins with SUCCESS or ERROR, SUCCESS exactly when no failure kind is set;
//   (b) there is an output exactly when the text was taken and the run was not stopped;
//   (c) the result keeps each box the prompt was asked, with the answer it gave;
//   (d) the same request gives the same result again: the scrub keeps nothing between calls;
//   (e) a command string of plain pairs (no code, no option) gives exactly those pairs applied
//       in order, as the plain reference works them out, with no box.
// The input is read as the whole-run fuzzer's (RunFuzzer.cpp), so that its seeds serve here too:
// byte 0 bits 0-1 the code page, byte 1 the first answers, byte 2 unused, then the command string
// up to the first NUL, then the text.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "scrub/BoxButtons.h"
#include "scrub/Scrub.h"
#include "tests/fuzz/PlainPairsReference.h"
#include "tests/support/RecordedPrompt.h"

using namespace scrub;

using platform::CodePage;
using scrub::BoxAnswer;

namespace {

std::unique_ptr<CodePage> FromLocaleOrNull(const char* name) {
  try {
    return CodePage::FromLocale(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::vector<std::unique_ptr<CodePage>>* pages = nullptr;

const CodePage& Choose(unsigned choice) {
  const CodePage* page = choice > 0 ? (*pages)[choice - 1].get() : nullptr;
  return page ? *page : CodePage::Windows1252();
}

[[noreturn]] void Broken(const char* what, const std::string& commStr) {
  std::fprintf(stderr, "ScrubFuzzer: %s\n  command string: %s\n", what, commStr.c_str());
  abort();
}

struct Outcome {
  ScrubResult result;
  std::vector<AskedBox> asked;
};

Outcome Run(const std::string& commStr, const std::string& text, const CodePage& page,
            const std::vector<BoxAnswer>& answers) {
  RecordedPrompt prompt(answers);
  ScrubRequest request;
  request.CommStr = commStr;
  request.InputText = [&text] { return text; };
  request.Page = &page;
  request.Asked = &prompt;
  Outcome outcome{Scrub(request), {}};
  outcome.asked = prompt.Boxes;
  return outcome;
}

bool Same(const ScrubResult& a, const ScrubResult& b) {
  if (a.Output != b.Output || a.Status.Lines() != b.Status.Lines() ||
      a.Status.State != b.Status.State || a.Boxes.size() != b.Boxes.size())
    return false;
  for (std::size_t i = 0; i < a.Boxes.size(); ++i)
    if (a.Boxes[i].Box.Text != b.Boxes[i].Box.Text || a.Boxes[i].Answer != b.Boxes[i].Answer)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("LOCPATH", QUILLOMAR_TEST_LOCPATH, 1);
  pages = new std::vector<std::unique_ptr<CodePage>>;
  for (const char* name : {"C.UTF-8", "ru_RU.KOI8-R", "zh_TW.BIG5"})
    pages->push_back(FromLocaleOrNull(name));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1 << 16)) return -1;  // pairs could grow a longer text past any memory
  const CodePage& page = Choose(size > 0 ? data[0] & 3 : 0);
  std::vector<BoxAnswer> answers;
  for (int shift = 0; size > 1 && shift < 6; shift += 2) {
    const unsigned a = (data[1] >> shift) & 3;
    if (a == 0) break;
    answers.push_back(a == 1 ? BoxAnswer::Ok : a == 2 ? BoxAnswer::Abort
                                                           : BoxAnswer::Retry);
  }
  const std::string rest =
      size > 3 ? std::string(reinterpret_cast<const char*>(data) + 3, size - 3) : std::string();
  const std::size_t nul = rest.find('\0');
  const std::string commStr = rest.substr(0, nul);
  // The text as the program's list hands it over: lines ending in CR LF.
  const std::string text =
      nul == std::string::npos ? std::string() : reference::Lines(rest.substr(nul + 1));

  const Outcome first = Run(commStr, text, page, answers);
  const ScrubResult& r = first.result;
  const std::vector<std::string> lines = r.Status.Lines();  // (a)
  const bool success =
      r.Status.ErrorType == Error_Type::etNone || r.Status.ErrorType == Error_Type::etSemaFileInUse;
  if (lines.empty() || lines[0] != (success ? "SUCCESS" : "ERROR"))
    Broken("the status does not begin with the word its kind gives", commStr);
  if (r.Output.has_value() != (r.TextRead && !r.Status.Stopped()))  // (b)
    Broken("an output where the run gives none, or none where it gives one", commStr);
  if (r.Boxes.size() != first.asked.size())  // (c)
    Broken("the result's boxes are not the ones the prompt was asked", commStr);
  for (std::size_t i = 0; i < r.Boxes.size(); ++i) {
    if (r.Boxes[i].Box.Text != first.asked[i].Text)
      Broken("the result's boxes are not the ones the prompt was asked", commStr);
    const BoxAnswer given =
        i < answers.size() ? answers[i] : scrub::DefaultAnswer(r.Boxes[i].Box.Buttons);
    if (r.Boxes[i].Answer != given) Broken("a box is kept with another answer than it had", commStr);
  }
  if (!Same(r, Run(commStr, text, page, answers).result))  // (d)
    Broken("the same request gave another result", commStr);

  const bool plainPairs = !commStr.empty() && commStr.find("::") == std::string::npos &&
                          page.GetKind() != CodePage::Kind::DoubleByte && !r.Error;
  if (plainPairs) {  // (e)
    const reference::Expected want = reference::PlainPairsApplied(commStr, text);
    if (!r.Boxes.empty()) Broken("plain pairs: a box was shown", commStr);
    if (!r.Output || reference::Lines(*r.Output) != want.output)
      Broken("plain pairs: the output differs from the pairs applied in order", commStr);
    if ((r.Status.ErrorType == Error_Type::etTooManyPairs) != want.tooManyEntries)
      Broken("plain pairs: too many entries reported wrongly", commStr);
  }
  return 0;
}
