// The pairs cut into runs of about equal work (SplitPairs.h). A run's work is measured by making
// its sequence, some tens of microseconds, and running it over the sample, some tens more, which
// only texts large enough to be cut pay for.
#include "engine/SplitPairs.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "engine/Policy.h"

namespace engine {

std::size_t SequenceWork(const ReplaceSequenceStage& sequence) {
  std::size_t work = 0;
  for (const ReplaceSequenceStage::StageInfo& stage : sequence.Stages())
    work += stage.table         ? policy::kTableWork
            : stage.byCharacter ? policy::kByCharacterWork
                                : policy::kScanWork;
  return work;
}

std::vector<std::size_t> SplitPairs(std::span<const Replacement> replacements,
                                    const CaseFolding* ignoringCase, bool shareScans,
                                    std::size_t runsAtMost, RunsBesides besides,
                                    std::string_view sample) {
  const std::size_t pairs = replacements.size();
  // The sample as the pairs before the run being cut leave it.
  std::string atStart;
  if (sample.size() >= policy::kSampleAtLeast)
    atStart.assign(sample.substr(0, policy::kSampleAtMost));
  // The work of the pairs [from, to) as a sequence of their own, over the sample where there is
  // one (then left in made). It grows with `to`: the sequence sorts its pairs into stages one
  // after another, each joining a stage or adding one, and each pair makes more occurrences.
  auto work = [&](std::size_t from, std::size_t to, std::string* made = nullptr) {
    ReplaceSequenceStage sequence(replacements.subspan(from, to - from), ignoringCase,
                                  shareScans);
    std::size_t work = SequenceWork(sequence);
    if (atStart.empty()) return work;
    std::string out;
    const ReplaceSequenceStage::Downstream keep = [&out](std::string_view part) {
      out.append(part);
    };
    sequence.TakeThen(atStart, keep);
    sequence.FinishThen(keep);
    const PathCounters counters = sequence.Counters();
    const std::size_t occurrences = counters.replacements + counters.bytesComparedInVain;
    work += occurrences * policy::kScanWork * policy::kBytesScannedForAnOccurrence /
            atStart.size();
    if (made) *made = std::move(out);
    return work;
  };
  std::vector<std::size_t> cuts;
  if (runsAtMost < 2 || pairs < 2) return cuts;
  const std::size_t total = work(0, pairs);
  const std::size_t runs = std::min({runsAtMost, pairs, total / policy::kWorkPerRunAtLeast});
  if (runs < 2) return cuts;

  std::size_t start = 0, rest = besides.first + total + besides.last;
  for (std::size_t left = runs; left > 1; --left) {
    // This run takes its share of what is left, the first one less what it does besides; cut
    // pairs shared no stage, so what is left is measured again after each cut.
    const std::size_t share = rest / left;
    const std::size_t target = start == 0 ? share - std::min(share, besides.first) : share;
    // The first end whose run holds the target, leaving a pair at least for each later run.
    std::size_t low = start + 1, high = pairs - (left - 1);
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (work(start, middle) >= target)
        high = middle;
      else
        low = middle + 1;
    }
    std::size_t end = low;
    // One pair fewer where that comes nearer the target.
    if (end - 1 > start) {
      const std::size_t over = work(start, end), under = work(start, end - 1);
      if (over > target && target - std::min(target, under) < over - target) --end;
    }
    cuts.push_back(end);
    if (!atStart.empty()) {
      std::string made;
      work(start, end, &made);
      // A sample the pairs made empty says no more of the later ones' occurrences.
      atStart = made.empty() ? std::string(sample.substr(0, policy::kSampleAtMost)) : made;
    }
    start = end;
    rest = work(start, pairs) + besides.last;
  }
  // The last run too little to pay for its thread: its pairs join the run before it.
  if (rest < policy::kWorkPerRunAtLeast) cuts.pop_back();
  assert(std::is_sorted(cuts.begin(), cuts.end()) && (cuts.empty() || cuts.back() < pairs));
  return cuts;
}

}  // namespace engine
