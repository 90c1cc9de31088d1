// The one shape of a stage over a text that arrives in pieces: it takes a piece, gives what the
// piece settles, and at the end gives what it still held. Stages of this shape chain without
// knowing one another: what one gives is the next one's piece.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace engine {

// What a stage gives: a view of the piece it took where it changed nothing (no copy is made),
// else of bytes made anew, in buffer or in a buffer of the stage's own. The view is valid until
// the stage is called again; buffer is reused from piece to piece.
struct Piece {
  std::string_view bytes;
  std::string buffer;

  // The buffer emptied, for a stage that makes the bytes it gives; Made() then gives them.
  std::string& Make() {
    buffer.clear();
    return buffer;
  }
  void Made() { bytes = buffer; }
};

// Take: what the piece settles, into out. Finish: what is left at the end of the text, into
// out; the stage can then start a new text.
template <typename S>
concept TextStage = requires(S stage, std::string_view piece, Piece& out) {
  { stage.Take(piece, out) } -> std::same_as<void>;
  { stage.Finish(out) } -> std::same_as<void>;
};

}  // namespace engine
