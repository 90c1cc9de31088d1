// The chain of stages that takes the run's text from its source to its sink (TextPass.h).
#include "TextPass.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <variant>
#include <vector>

#include "PairThreads.h"
#include "engine/LineBreaks.h"
#include "engine/ReplaceSequence.h"
#include "engine/SplitPairs.h"
#include "platform/CodePage.h"
#include "scrub/Failures.h"
#include "scrub/WindowStage.h"

namespace scrub {

namespace {

using Stage = std::variant<engine::LineBreakStage, WindowStage, engine::ReplaceSequenceStage>;

template <typename S>
concept HandsOnInParts = requires(S& s, std::string_view piece,
                                  const engine::ReplaceSequenceStage::Downstream& next) {
  s.TakeThen(piece, next);
  s.FinishThen(next);
};

// One pass from the text's start; returns what its end showed about the window.
class Pass {
 public:
  // TextSize, where the source knows it: a short text scans once per pair, with no groups.
  Pass(const TextChain& Chain, WindowFallback Fallback, std::optional<std::uint64_t> TextSize) {
    for (int i = 0; i < MaxPair; ++i) {
      const Str_Pair& pair = Chain.Pairs[static_cast<std::size_t>(i)];
      // A pair with an empty left string replaces nothing.
      if (!pair.pLeftStr.empty()) replacements_.push_back({pair.pLeftStr, pair.pRightStr});
    }
    // The line-break rule, the window, the pairs in table order, the line-break rule again.
    stages_.reserve(4);
    if (Chain.ListLineBreaks) stages_.emplace_back(std::in_place_type<engine::LineBreakStage>);
    window_ = stages_.size();
    stages_.emplace_back(std::in_place_type<WindowStage>, Chain.Options, Fallback);
    ignoringCase_ = Chain.Options.RCSCaseSensitive ? nullptr : &Chain.Page;
    shareScans_ = !TextSize || *TextSize >= engine::policy::kSharedScansFrom;
    sampledCuts_ = TextSize && *TextSize >= Chain.SampledCutsFrom;
    // A large text's pairs in runs of about equal work, each after the first on a core of its
    // own; the bytes are those of one sequence (SplitPairs.h). The runs are cut again once the
    // text's first piece shows how often the pairs match.
    runsAtMost_ = Chain.PairRunsAtMost > 1 && TextSize && *TextSize >= Chain.PairThreadsFrom
                      ? Chain.PairRunsAtMost
                      : 1;
    if (Chain.ListLineBreaks)
      besides_ = {engine::policy::kLineBreakWork, engine::policy::kLineBreakWork};
    const std::vector<std::size_t> cuts =
        runsAtMost_ > 1
            ? engine::SplitPairs(replacements_, ignoringCase_, shareScans_, runsAtMost_, besides_)
            : std::vector<std::size_t>();
    sequence_ = stages_.size();
    stages_.emplace_back(std::in_place_type<engine::ReplaceSequenceStage>, FirstRun(cuts),
                         ignoringCase_, shareScans_);
    MakeLaterRuns(cuts);
    // The line-break rule again, after the last run of the pairs: here, or on the last run's
    // thread.
    if (Chain.ListLineBreaks && laterRuns_.empty())
      stages_.emplace_back(std::in_place_type<engine::LineBreakStage>);
    lineBreaksAfterLaterRuns_ = Chain.ListLineBreaks && !laterRuns_.empty();
    given_.resize(stages_.size());
    // The stages whose being settled ends the reading: those up to the first one that has
    // something to tell at the end, as the rest of the text could change what it tells.
    for (const Stage& stage : stages_) {
      ++stopsReading_;
      if (std::visit([](const auto& s) { return Tells(s); }, stage)) break;
    }
    pieceSize_ = Chain.PieceSize;
  }

  WindowOutcome Run(TextSource& Source, TextSink& Output) {
    std::vector<char> buffer(pieceSize_);
    std::string_view piece = Source.Next(buffer);
    if (!laterRuns_.empty() && sampledCuts_ && piece.size() >= engine::policy::kSampleAtLeast) {
      const std::vector<std::size_t> cuts = engine::SplitPairs(
          replacements_, ignoringCase_, shareScans_, runsAtMost_, besides_, piece);
      // Kept as planned where the sample leaves one run: the line-break rule is already placed on
      // the last later run's thread.
      if (!cuts.empty()) {
        stages_[sequence_].emplace<engine::ReplaceSequenceStage>(FirstRun(cuts), ignoringCase_,
                                                                 shareScans_);
        MakeLaterRuns(cuts);
      }
    }
    // The later runs of the pairs between the stages here and Output; their threads end with the
    // pass, however it ends.
    std::optional<PairThreads> laterRuns;
    if (!laterRuns_.empty())
      laterRuns.emplace(std::move(laterRuns_), lineBreaksAfterLaterRuns_, Output, pieceSize_);
    TextSink& sink = laterRuns ? laterRuns->Input() : Output;
    for (; !piece.empty(); piece = Source.Next(buffer)) {
      Through(0, piece, sink);
      if (Settled()) break;
    }
    // Each stage in turn hands on what it held, through the stages after it, as its last piece.
    // A pass that must be run again let nothing through the window, so the stages after it
    // hold nothing.
    for (std::size_t i = 0; i < stages_.size(); ++i) {
      const bool handedOn = std::visit(
          [&](auto& s) {
            if constexpr (HandsOnInParts<decltype(s)>) {
              s.FinishThen([&](std::string_view part) { Through(i + 1, part, sink); });
              return true;
            } else {
              s.Finish(given_[i]);
              return false;
            }
          },
          stages_[i]);
      if (!handedOn) Through(i + 1, given_[i].bytes, sink);
    }
    // A failure of writing meets the run here at the latest, before any box of the window.
    sink.Flush();
    return Window().Outcome();
  }

  const WindowStage& Window() const { return std::get<WindowStage>(stages_[window_]); }

 private:
  template <typename S>
  static bool Tells(const S&) {
    return requires(const S& s) { s.Outcome(); };
  }
  template <typename S>
  static bool IsSettled(const S& s) {
    if constexpr (requires { s.Settled(); })
      return s.Settled();
    else
      return false;
  }

  // The piece through the stages from the first-th on, each one's output the next one's piece:
  // a stage passes a piece on as it is where it changes nothing, or as a buffer reused from
  // piece to piece holds it.
  // A stage that hands on what it makes in parts (the pairs, whose output may be many times
  // the piece) sends each part through the later stages at once.
  void Through(std::size_t first, std::string_view piece, TextSink& Sink) {
    for (std::size_t i = first; i < stages_.size(); ++i) {
      const bool handedOn = std::visit(
          [&](auto& s) {
            if constexpr (HandsOnInParts<decltype(s)>) {
              s.TakeThen(piece, [&](std::string_view part) { Through(i + 1, part, Sink); });
              return true;
            } else {
              s.Take(piece, given_[i]);
              return false;
            }
          },
          stages_[i]);
      if (handedOn) return;
      piece = given_[i].bytes;
    }
    if (!piece.empty()) Sink.Write(piece);
  }

  // Nothing more of the text can change the output or what the stages tell: what follows a NUL
  // is no part of the text, and a window that closed takes no more.
  bool Settled() const {
    for (std::size_t i = 0; i < stopsReading_; ++i)
      if (std::visit([](const auto& s) { return IsSettled(s); }, stages_[i])) return true;
    return false;
  }

  // The pairs cut at cuts (none: one run): the first run, in this chain, and the others, for
  // threads of their own.
  std::span<const engine::Replacement> FirstRun(const std::vector<std::size_t>& cuts) const {
    return std::span<const engine::Replacement>(replacements_)
        .first(cuts.empty() ? replacements_.size() : cuts[0]);
  }
  void MakeLaterRuns(const std::vector<std::size_t>& cuts) {
    const std::span<const engine::Replacement> pairs(replacements_);
    laterRuns_.clear();
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1] : pairs.size();
      laterRuns_.emplace_back(pairs.subspan(cuts[i], end - cuts[i]), ignoringCase_, shareScans_);
    }
  }

  std::vector<engine::Replacement> replacements_;
  const engine::CaseFolding* ignoringCase_ = nullptr;
  bool shareScans_ = true;
  std::size_t runsAtMost_ = 1;
  bool sampledCuts_ = false;  // the runs are cut again over the text's first piece
  engine::RunsBesides besides_;
  std::size_t sequence_ = 0;  // the first run's place among the stages
  std::vector<Stage> stages_;
  std::vector<engine::ReplaceSequenceStage> laterRuns_;  // the pairs' runs after the first
  bool lineBreaksAfterLaterRuns_ = false;
  std::vector<engine::Piece> given_;  // what each stage gave last
  std::size_t window_ = 0;
  std::size_t stopsReading_ = 0;  // the stages whose being settled ends the reading
  std::size_t pieceSize_ = 0;
};

}  // namespace

bool RunTextChain(const OpenText& Open, TextSink& Sink, const TextChain& Chain, RunStatus& Status,
                  Prompt& Asked) {
  WindowFallback fallback = WindowFallback::None;
  for (;;) {
    const std::unique_ptr<TextSource> source = Open();
    Pass pass(Chain, fallback, source->Size());
    const WindowOutcome outcome = pass.Run(*source, Sink);
    const WindowStage& window = pass.Window();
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
