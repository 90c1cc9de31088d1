// A stage of the engine run over a text given in pieces, as the scrub's chain runs it: each
// piece taken, what it gives gathered, and at the end what it still held.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Stage.h"

namespace testing_support {

// What the stage gives before it is finished.
template <typename Stage>
std::string Settled(Stage& stage, const std::vector<std::string>& pieces) {
  std::string out;
  engine::Piece given;
  for (const std::string& piece : pieces) {
    stage.Take(piece, given);
    out.append(given.bytes);
  }
  return out;
}

// The whole output; the stage can then start a new text.
template <typename Stage>
std::string Streamed(Stage& stage, const std::vector<std::string>& pieces) {
  std::string out = Settled(stage, pieces);
  engine::Piece given;
  stage.Finish(given);
  return out.append(given.bytes);
}

// The text given as one piece.
template <typename Stage>
std::string StreamedWhole(Stage& stage, std::string_view whole) {
  return Streamed(stage, std::vector<std::string>{std::string(whole)});
}

}  // namespace testing_support
