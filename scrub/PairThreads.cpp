// The later runs of the pairs on threads of their own (PairThreads.h): each run is a sink whose
// pieces go through its sequence of pairs into the next run's ring, and each ring's writing
// thread is the run's core.
#include "PairThreads.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "engine/LineBreaks.h"
#include "platform/Threads.h"
#include "scrub/PieceRing.h"

namespace scrub {

namespace {

// Raised on a run's thread at its next part once the pass is over, so that a run at a piece that
// makes much stops at once rather than making all of it for no one.
struct Stopped {};

}  // namespace

std::size_t PairRunsOnThisMachine() {
  const std::size_t cores = platform::CoresAvailable();
  return std::clamp<std::size_t>(cores, 1, kPairRunsAtMost);
}

// One later run: each piece written through its pairs, and for the last run the line-break rule,
// into the next sink. Its Write is called on the thread of the ring before it; its Flush, once
// that ring has written everything, on the run's thread.
class PairThreads::RunSink final : public TextSink {
 public:
  RunSink(engine::ReplaceSequenceStage Pairs, bool LineBreaksAfter, TextSink& Next,
          const std::atomic<bool>& Stopping)
      : pairs_(std::move(Pairs)), next_(Next), stopping_(Stopping) {
    if (LineBreaksAfter) lineBreaks_.emplace();
  }

  void Write(std::string_view Piece) override { pairs_.TakeThen(Piece, onward_); }

  // The end of the text: what the pairs and the line-break rule held goes on, then down the
  // chain, as Pass::Run ends its own stages.
  void Flush() override {
    pairs_.FinishThen(onward_);
    if (lineBreaks_) {
      lineBreaks_->Finish(given_);
      if (!given_.bytes.empty()) next_.Write(given_.bytes);
    }
    next_.Flush();
  }

 private:
  void Onward(std::string_view Part) {
    if (stopping_.load(std::memory_order_relaxed)) throw Stopped{};
    if (lineBreaks_) {
      lineBreaks_->Take(Part, given_);
      Part = given_.bytes;
    }
    if (!Part.empty()) next_.Write(Part);
  }

  engine::ReplaceSequenceStage pairs_;
  std::optional<engine::LineBreakStage> lineBreaks_;
  engine::Piece given_;  // what the line-break rule gave last
  TextSink& next_;
  const std::atomic<bool>& stopping_;
  const engine::ReplaceSequenceStage::Downstream onward_ = [this](std::string_view Part) {
    Onward(Part);
  };
};

PairThreads::PairThreads(std::vector<engine::ReplaceSequenceStage> Runs, bool LineBreaksAfter,
                         TextSink& Sink, std::size_t PieceSize) {
  assert(!Runs.empty());
  const std::size_t count = Runs.size();
  runs_.resize(count);
  behind_.resize(count);
  // From the last run back to the first, each writing into the ring of the one after it.
  TextSink* next = &Sink;
  for (std::size_t i = count; i-- > 0;) {
    runs_[i] = std::make_unique<RunSink>(std::move(Runs[i]), LineBreaksAfter && i == count - 1,
                                         *next, stopping_);
    behind_[i] = WriteBehind(*runs_[i], PieceSize);
    next = behind_[i].get();
  }
}

PairThreads::~PairThreads() {
  stopping_.store(true, std::memory_order_relaxed);
  // From the first ring on: a run's thread that waits for room in the next ring is woken by that
  // ring's failure, its own run stopped, or by its progress; the last ring writes into the run's
  // sink, which needs no other thread of these to go on.
  for (std::unique_ptr<TextSink>& behind : behind_) behind.reset();
}

}  // namespace scrub
