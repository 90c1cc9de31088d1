// The scrub function against the model (tests/model), which shares none of its code: an input
// that makes them disagree is stopped, with the run told so that a person can repeat it. The
// input is read as the other fuzzers' inputs are, so that their seeds serve here too:
//   byte 0, bits 0-1: the code page (0 and 3 Windows-1252, 1 UTF-8, 2 Big5);
//   byte 1: up to three answers to the boxes, two bits each from the lowest (0 ends them, then
//           1 OK, 2 Abort, 3 Retry); every later box takes its default button;
//   byte 2: the pieces the text is read in (bits 0-2: the build's own, 1, 2, 3, 7, 64 KiB) and
//           whether it is streamed (bit 3);
//   then the command string up to the first NUL, then the bytes of the input file.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/model/CaseReport.h"
#include "tests/model/KnownDifferences.h"
#include "tests/model/Model.h"
#include "tests/model/ProgramSide.h"

namespace {

// What the pairs could make of the text at most: each pair multiplies its length by the length
// of its replacement at most (codes only shorten it). Inputs whose output could pass this are
// left alone, so that a few pairs such as a=aaaa do not ask both sides for more memory than
// there is.
bool OutputCouldGrowPast(const std::string& command, std::size_t textLength, double limit) {
  double bound = 2.0 * static_cast<double>(textLength) + 2;  // every line break may become CR LF
  std::size_t elementStart = 0;
  for (std::size_t at = 0; at <= command.size(); ++at) {
    if (at < command.size() && command[at] != '|') continue;
    const std::string element = command.substr(elementStart, at - elementStart);
    const std::size_t equals = element.find('=');
    if (equals != std::string::npos) bound *= std::max<std::size_t>(1, element.size() - equals - 1);
    if (bound > limit) return true;
    elementStart = at + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace model;
  if (size < 3) return -1;
  Run run;
  const unsigned pageChoice = data[0] & 3;
  run.page = pageChoice == 1 ? Page::Utf8 : pageChoice == 2 ? Page::Big5 : Page::Windows1252;
  for (int shift = 0; shift < 6; shift += 2) {
    const unsigned a = (data[1] >> shift) & 3;
    if (a == 0) break;
    run.answers.push_back(a == 1 ? Button::Ok : a == 2 ? Button::Abort : Button::Retry);
  }
  static const std::size_t kPieceSizes[] = {0, 1, 2, 3, 7, 65536, 0, 0};
  const ProgramWay way{(data[2] & 8) ? ProgramWay::Entry::Streamed : ProgramWay::Entry::Whole,
                       kPieceSizes[data[2] & 7]};
  const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t nul = rest.find('\0');
  run.command = rest.substr(0, nul);
  run.text = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  if (OutputCouldGrowPast(run.command, run.text.size(), 1 << 22)) return -1;

  const Outcome expected = Scrub(run);
  if (KnownProgramFault(run, expected)) return 0;
  const ProgramOutcome program = RunScrub(run, way);
  if (Agrees(program, expected)) return 0;
  std::fprintf(stderr, "ModelFuzzer: the program and the model disagree:\n%s",
               Describe(run, way, program, expected).c_str());
  abort();
}
