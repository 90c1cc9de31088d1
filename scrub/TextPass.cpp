// The chain of stages that takes the run's text from its source to its sink (TextPass.h).
#include "TextPass.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/LineBreaks.h"
#include "engine/ReplaceStage.h"
#include "platform/CodePage.h"
#include "scrub/Failures.h"
#include "scrub/WindowStage.h"

namespace scrub {

namespace {

// One pass from the text's start; returns what its end showed about the window.
class Pass {
 public:
  Pass(const TextChain& Chain, WindowFallback Fallback)
      : chain_(Chain), window_(Chain.Options, Fallback) {
    for (int i = 0; i < MaxPair; ++i) {
      const Str_Pair& pair = Chain.Pairs[static_cast<std::size_t>(i)];
      // A pair with an empty left string replaces nothing.
      if (!pair.pLeftStr.empty()) replacements_.push_back({pair.pLeftStr, pair.pRightStr});
    }
    pairs_.emplace(replacements_, Chain.Options.RCSCaseSensitive ? nullptr : &Chain.Page);
  }

  WindowOutcome Run(TextSource& Source, TextSink& Sink) {
    std::vector<char> buffer(chain_.PieceSize);
    for (;;) {
      const std::size_t n = Source.Read(buffer.data(), buffer.size());
      if (n == 0) break;
      Through(std::string_view(buffer.data(), n), Sink);
      // What follows a NUL is no part of the text, and a window that closed takes no more.
      if (textLines_.Closed() || window_.Settled()) break;
    }
    if (chain_.ListLineBreaks) {
      textLines_.Finish(lines_);
      ThroughWindow(lines_.bytes, Sink);
    }
    window_.Finish(windowOut_);
    const WindowOutcome outcome = window_.Outcome();
    // The stages after the window hand on what they held. A pass that must be run again let
    // nothing through, so its stages hold nothing.
    pairs_->Finish(pairsOut_);
    Output(pairsOut_.bytes, Sink);
    if (chain_.ListLineBreaks) {
      outputLines_.Finish(outLines_);
      if (!outLines_.bytes.empty()) Sink.Write(outLines_.bytes);
    }
    return outcome;
  }

  const WindowStage& Stage() const { return window_; }

 private:
  // Each stage passes a piece on as it is where it changes nothing, or as a buffer reused from
  // piece to piece holds it.
  void Through(std::string_view piece, TextSink& Sink) {
    if (chain_.ListLineBreaks) {
      textLines_.Take(piece, lines_);
      piece = lines_.bytes;
    }
    ThroughWindow(piece, Sink);
  }
  void ThroughWindow(std::string_view piece, TextSink& Sink) {
    window_.Take(piece, windowOut_);
    pairs_->Take(windowOut_.bytes, pairsOut_);
    Output(pairsOut_.bytes, Sink);
  }
  void Output(std::string_view piece, TextSink& Sink) {
    if (chain_.ListLineBreaks) {
      outputLines_.Take(piece, outLines_);
      piece = outLines_.bytes;
    }
    if (!piece.empty()) Sink.Write(piece);
  }
  const TextChain& chain_;
  WindowStage window_;
  std::vector<engine::Replacement> replacements_;
  std::optional<engine::ReplaceSequenceStage> pairs_;
  engine::LineBreakStage textLines_, outputLines_;
  engine::Piece lines_, windowOut_, pairsOut_, outLines_;
};

}  // namespace

bool RunTextChain(const OpenText& Open, TextSink& Sink, const TextChain& Chain, RunStatus& Status,
                  Prompt& Asked) {
  WindowFallback fallback = WindowFallback::None;
  for (;;) {
    Pass pass(Chain, fallback);
    const WindowOutcome outcome = pass.Run(*Open(), Sink);
    const WindowStage& window = pass.Stage();
    bool again = false;
    if (outcome.StartTextMissing) {
      Meet(Status, Error_Type::etStartSrchFail, {window.StartTextCompared()}, Chain.Options,
           Asked);
      if (Status.Stopped()) return false;
      // The end text is searched, or the count taken, from the text's start.
      again = window.CutsTheText();
      fallback = WindowFallback::FromTheStart;
    }
    if (outcome.EndTextMissing) {
      Meet(Status, Error_Type::etEndSrchFail, {window.EndTextCompared()}, Chain.Options, Asked);
      if (Status.Stopped()) return false;
    }
    if (outcome.StartPosBeyondEnd) {
      Meet(Status, Error_Type::etPosBeyondEOF, {}, Chain.Options, Asked);
      if (Status.Stopped()) return false;
      again = window.CutsTheText();
      fallback = WindowFallback::WholeText;
    }
    if (!again) return true;
    if (window.Passed() > 0) throw std::logic_error("a window passed text before it fell back");
  }
}

}  // namespace scrub
