// The line-break rule of the program's texts: a line ends at CR LF, at a lone CR or at a lone LF
// (LF followed by CR is two line ends); a last line without a line end is still a line; nothing
// after the first NUL is taken.
#pragma once

#include <string>
#include <string_view>

#include "engine/Stage.h"

namespace engine {

// The rule over a text that arrives in pieces: what comes out, piece after piece, is the whole
// text with every line followed by CR LF. A piece may end between a CR and its LF; only that
// CR is held back.
class LineBreakStage {
 public:
  // Appends to out what the piece settles.
  void Push(std::string_view piece, std::string& out);
  // What the piece settles, as Push gives it: most pieces are already so and are handed on as
  // they are (less a CR held at their end); the others are made in out's buffer.
  void Take(std::string_view piece, Piece& out);
  // Appends the rest: the held CR's line end, or the line end of a last line without one. The
  // stage can then start a new text.
  void Finish(std::string& out);
  void Finish(Piece& out) {
    Finish(out.Make());
    out.Made();
  }
  // A NUL has passed: nothing more of the text is taken.
  bool Closed() const { return closed_; }
  bool Settled() const { return closed_; }

 private:
  void Emit(std::string_view bytes, std::string& out);

  bool heldCr_ = false;      // the last piece ended with a CR
  bool anyLine_ = false;     // something was passed on
  bool endsWithEnd_ = true;  // what was passed on ends with a line end
  bool closed_ = false;
};

}  // namespace engine
