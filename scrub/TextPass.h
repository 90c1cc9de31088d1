// The run's text from its source to its sink through the chain of stages: the line-break rule,
// the window, the pairs in table order, the line-break rule again. The text moves in pieces that
// stay in the processor's cache across the stages, through buffers reused from piece to piece.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/Policy.h"
#include "scrub/PieceRing.h"
#include "scrub/Prompt.h"
#include "scrub/RunData.h"
#include "scrub/TextStream.h"

namespace platform {
class CodePage;
}

namespace scrub {

struct TextChain {
  const RunOptions& Options;
  const PairTable& Pairs;
  const platform::CodePage& Page;  // how letters compare without case in the pairs
  // The text and the output through the line-break rule of the program's files; off, the window
  // and the pairs see the text as it is.
  bool ListLineBreaks = false;
  std::size_t PieceSize = kPieceSize;
  // The most runs the pairs are cut into, each after the first on a thread of its own, for a
  // text whose size is known and at least PairThreadsFrom bytes; 1: all on the caller's thread.
  std::size_t PairRunsAtMost = 1;
  std::uint64_t PairThreadsFrom = kFilesOnThreadsFrom;
  // From this size on the runs are cut again by how often the pairs match in the text's first
  // piece (SplitPairs.h), not by their stages alone.
  std::uint64_t SampledCutsFrom = engine::policy::kSampledCutsFrom;
};

// Runs the text through the chain, a second time from its start when the window falls back
// after a failure that only the text's end showed; the failures are met in Status through Asked,
// in the order of the rules. True when Sink has received the whole output; false when a failure
// stopped the run (what Sink received is then no output).
bool RunTextChain(const OpenText& Open, TextSink& Sink, const TextChain& Chain, RunStatus& Status,
                  Prompt& Asked);

}  // namespace scrub
