// The line-break rule piece by piece. Most pieces hold no line end but CR LF and pass as they
// are; the others are widened byte by byte into the output.
#include <cstring>

#include "Kernels.h"
#include "engine/LineBreaks.h"

namespace engine {

void LineBreakStage::Emit(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return;
  out.append(bytes);
  anyLine_ = true;
  endsWithEnd_ = bytes.back() == '\n';
}

void LineBreakStage::Push(std::string_view piece, std::string& out) {
  if (closed_) return;
  if (const void* nul = std::memchr(piece.data(), '\0', piece.size())) {
    piece = piece.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data()));
    closed_ = true;
  }
  if (piece.empty()) return;
  if (heldCr_) {
    heldCr_ = false;
    Emit("\r\n", out);
    if (piece.front() == '\n') piece.remove_prefix(1);  // the LF of the held CR
  }
  // A CR at the end may be the first half of a CR LF that the next piece completes.
  if (!piece.empty() && piece.back() == '\r' && !closed_) {
    heldCr_ = true;
    piece.remove_suffix(1);
  }
  if (piece.empty()) return;

  const detail::Kernels& kernels = detail::ActiveKernels();
  if (kernels.countLoneLineEnds(piece.data(), piece.size()) == 0) {
    Emit(piece, out);
    return;
  }
  const std::size_t start = out.size();
  out.reserve(start + piece.size() * 2);
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < piece.size() && piece[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  anyLine_ = true;
  endsWithEnd_ = out.back() == '\n' && out.size() > start;
}

void LineBreakStage::Finish(std::string& out) {
  // A CR that a NUL cut from its next byte is a line end of its own all the same.
  if (heldCr_) Emit("\r\n", out);
  if (anyLine_ && !endsWithEnd_) out += "\r\n";
  *this = LineBreakStage();
}

}  // namespace engine
