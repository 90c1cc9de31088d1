// The later runs of the pairs, each on a thread of its own: the pairs cut into consecutive runs
// (engine/SplitPairs.h), the first run stays on the run's thread with the window, and every later
// run takes the pieces of the one before through a ring of buffers (PieceRing.h) and writes its
// own to the next, the last one through the line-break rule into the run's sink. The pieces of a
// text pass through the pairs on several cores at once, and memory stays a few pieces a run.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ReplaceSequence.h"
#include "scrub/TextStream.h"

namespace scrub {

// Cores the pairs may take on this machine: one a run, and no more than kPairRunsAtMost. The
// reader and the writer take no core of their own: they wait on the system most of the time
// (a tenth of a core between them, for 100 MB of prose), so that two cores are two runs.
std::size_t PairRunsOnThisMachine();

// A desktop program leaves the user's other programs most of the cores, and past six runs, each
// of a few stages of a hundred pairs, a further run saves little, as every run streams the text
// through memory once more: on 100 MB of prose a hundred pairs take 0.175 s of work in four
// runs, 0.103 s in six, 0.117 s in eight (best of three, 15 cores).
inline constexpr std::size_t kPairRunsAtMost = 6;

class PairThreads {
 public:
  // Runs: the later runs in table order, the last one followed by the line-break rule where
  // LineBreaksAfter, into Sink; pieces of up to PieceSize bytes pass between them.
  PairThreads(std::vector<engine::ReplaceSequenceStage> Runs, bool LineBreaksAfter,
              TextSink& Sink, std::size_t PieceSize);
  // Ends every thread, dropping what waits in the rings; a run that is still at a piece stops
  // at its next part.
  ~PairThreads();
  PairThreads(const PairThreads&) = delete;
  PairThreads& operator=(const PairThreads&) = delete;

  // Where the first run writes. Its Flush ends the text of every later run, in turn, and then
  // flushes Sink; a failure on a later thread (no memory for what a pair makes, a write that
  // failed) raises here, as the same exception, at a Write that needs a buffer or at Flush.
  TextSink& Input() { return *behind_.front(); }

 private:
  class RunSink;

  std::atomic<bool> stopping_ = false;
  std::vector<std::unique_ptr<RunSink>> runs_;    // in table order
  std::vector<std::unique_ptr<TextSink>> behind_;  // behind_[i] writes into runs_[i]
};

}  // namespace scrub
