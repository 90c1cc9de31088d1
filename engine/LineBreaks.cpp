// The line-break rule over a stream: each piece's line ends that are not CR LF yet are counted,
// and the piece is widened in the output's buffer from its end backwards.
#include "engine/LineBreaks.h"

#include <cassert>
#include <cstring>

#include "Kernels.h"

namespace engine {
namespace {

// Makes every line end of s[0, read) a CR LF, the result filling s[0, write): write is read
// plus the number of lone line ends. Every write lands behind the reading position, so no second
// copy of the text is needed; once the two meet, the rest is in place.
void WidenLineEnds(char* s, std::size_t read, std::size_t write, const detail::Kernels& kernels) {
  while (read < write) {
    const std::size_t lineEnd = kernels.lastLineBreakBefore(s, read);
    const bool firstLine = lineEnd == SIZE_MAX;
    const std::size_t lineStart = firstLine ? 0 : lineEnd + 1;
    write -= read - lineStart;
    std::memmove(s + write, s + lineStart, read - lineStart);
    read = lineStart;
    if (firstLine) break;
    // LF after CR is one line end; any other CR or LF is one of its own.
    read = s[lineEnd] == '\n' && lineEnd > 0 && s[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
    s[--write] = '\n';
    s[--write] = '\r';
  }
  // Each lone line end took one byte of the gap: the last one meets the first line's end.
  assert(read == write);
}

}  // namespace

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
  const std::size_t loneEnds = kernels.countLoneLineEnds(piece.data(), piece.size());
  if (loneEnds == 0) {
    Emit(piece, out);
    return;
  }
  // The piece widened in the output's own buffer, as the whole text is.
  const std::size_t start = out.size();
  out.append(piece);
  out.resize(start + piece.size() + loneEnds);
  WidenLineEnds(out.data() + start, piece.size(), piece.size() + loneEnds, kernels);
  assert(out.size() - start == piece.size() + loneEnds);
  anyLine_ = true;
  endsWithEnd_ = out.back() == '\n';
}

void LineBreakStage::Take(std::string_view piece, Piece& out) {
  if (!closed_ && !heldCr_ && !piece.empty() &&
      !std::memchr(piece.data(), '\0', piece.size())) {
    std::string_view body = piece;
    const bool endsWithCr = body.back() == '\r';
    if (endsWithCr) body.remove_suffix(1);
    if (detail::ActiveKernels().countLoneLineEnds(body.data(), body.size()) == 0) {
      heldCr_ = endsWithCr;
      if (!body.empty()) {
        anyLine_ = true;
        endsWithEnd_ = body.back() == '\n';
      }
      out.bytes = body;
      return;
    }
  }
  Push(piece, out.Make());
  out.Made();
  // At most a line end for each byte, and the CR held from the piece before.
  assert(out.bytes.size() <= 2 * piece.size() + 2);
}

void LineBreakStage::Finish(std::string& out) {
  // A CR that a NUL cut from its next byte is a line end of its own all the same.
  if (heldCr_) Emit("\r\n", out);
  if (anyLine_ && !endsWithEnd_) out += "\r\n";
  *this = LineBreakStage();
}

static_assert(TextStage<LineBreakStage>);

}  // namespace engine
