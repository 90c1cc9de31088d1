// The scrub's stages over a text held whole: the window the options choose, then the pairs, through
// the same chain as a text that streams.
#include "scrub/Window.h"

#include "TextPass.h"
#include "platform/CodePage.h"
#include "scrub/Failures.h"

using namespace platform;

namespace {

// The chain over a whole text, for callers that hold it: the same stages as a streamed run.
std::string Through(std::string_view Text, const RunOptions& Options, const PairTable& Pairs,
                    const CodePage& Page, RunStatus& Status, Prompt& Asked,
                    std::size_t PieceSize = kPieceSize) {
  std::string output;
  StringSink sink(output);
  const OpenText open = [Text] { return std::make_unique<StringSource>(Text); };
  if (!RunTextChain(open, sink, TextChain{Options, Pairs, Page, false, PieceSize}, Status, Asked)) return {};
  return output;
}

}  // namespace

// The window of the input text that the options choose; empty for an empty text or a run that
// was stopped. Searches without case compare lower-case forms: a failure names the text so.
std::string CutWindow(std::string InputText, const RunOptions& Options, RunStatus& Status,
                      Prompt& Asked, std::size_t PieceSize) {
  if (Status.Stopped()) return {};
  return Through(InputText, Options, PairTable{}, CodePage::System(), Status, Asked, PieceSize);
}

std::string ApplyPairs(std::string TempStr, const PairTable& Pairs, bool CaseSensitive,
                       const CodePage& Page) {
  RunOptions options;
  options.RCSCaseSensitive = CaseSensitive;
  RunStatus status;
  UnattendedPrompt unattended;
  return Through(TempStr, options, Pairs, Page, status, unattended);
}
