// The pairs cut into consecutive runs of about the same work, so that each run, a sequence of its
// own, may take a core of its own, pieces handed from each run to the next.
//
// Cutting changes no byte of the output. Each pair's output is the next pair's input, and a
// sequence gives its stages the bytes before the first NUL it meets and passes the rest around
// them, so a sequence of pairs A followed by a sequence B gives the bytes of one sequence of A and
// B: a NUL in the text or made by A ends B's text at the same byte, since B's own first stage
// looks for it as the stages after a NUL-making pair do within one sequence. A one-byte pair goes
// back past searched pairs only where that changes nothing, and does so within its run.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "engine/CaseFolding.h"
#include "engine/Replace.h"
#include "engine/ReplaceSequence.h"

namespace engine {

// The work a sequence does on each piece, in tenths of a scan over it (policy::kScanWork).
std::size_t SequenceWork(const ReplaceSequenceStage& sequence);

// Work that the first run and the last run do besides their pairs, in the same units: the stages
// before the pairs and after them on the same threads.
struct RunsBesides {
  std::size_t first = 0;
  std::size_t last = 0;
};

// Where each run after the first begins, as indices into replacements, in increasing order;
// none: the pairs stay one run. At most runsAtMost runs, and about policy::kWorkPerRunAtLeast in
// each at least, so a few pairs stay one run. The runs are sequences made as
// ReplaceSequenceStage(run's pairs, ignoringCase, shareScans) will make them.
// sample: the text's beginning, where it is at hand. From policy::kSampleAtLeast bytes on, each
// run's pairs are made over it (the first policy::kSampleAtMost bytes, as the runs before leave
// them), and what they make counts besides their stages: where pairs match often, making the
// occurrences is most of their work.
std::vector<std::size_t> SplitPairs(std::span<const Replacement> replacements,
                                    const CaseFolding* ignoringCase, bool shareScans,
                                    std::size_t runsAtMost, RunsBesides besides = {},
                                    std::string_view sample = {});

}  // namespace engine
