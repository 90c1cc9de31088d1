// A run of one-byte pairs of the table as one table from byte to byte (ByteRuns.h): each byte
// of a piece becomes what the run's pairs make of it in turn. Nothing is held back.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/ByteTable.h"
#include "engine/Policy.h"
#include "engine/Stage.h"

namespace engine {

class ByteTableStage {
 public:
  explicit ByteTableStage(const ByteTable& table) : table_(table) {}

  void Take(std::string_view piece, Piece& out) {
    // Mapped from the piece straight into the buffer, which keeps its room from piece to piece.
    if (out.buffer.size() < piece.size()) out.buffer.resize(piece.size());
    ++counters_.tablePasses;
    counters_.tablePassesByBlocks +=
        ApplyByteTable(piece.data(), out.buffer.data(), piece.size(), table_);
    out.bytes = std::string_view(out.buffer.data(), piece.size());
  }
  // Nothing is held back.
  void Finish(Piece& out) { out.bytes = {}; }

  std::string_view Held() const { return {}; }
  std::size_t Growth() const { return 1; }
  // The bytes the table changes.
  int BytesChanged() const {
    int changed = 0;
    for (std::size_t b = 0; b < table_.size(); ++b) changed += table_[b] != b;
    return changed;
  }
  const ByteTable& Table() const { return table_; }
  ByteTable& Table() { return table_; }
  const PathCounters& Counters() const { return counters_; }

 private:
  ByteTable table_;
  PathCounters counters_;
};

static_assert(TextStage<ByteTableStage>);

}  // namespace engine
