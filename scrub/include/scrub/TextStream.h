// Where the scrub takes its text from and puts its output, piece by piece, so that neither the
// text nor the output need be held whole: a file, a caller's reader and writer, or a string.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace scrub {

#ifndef QUILLOMAR_PIECE_SIZE
#define QUILLOMAR_PIECE_SIZE 65536
#endif
// The bytes read at once: the pieces stay in the processor's cache across the stages. A test
// build makes them tiny, so that piece boundaries fall everywhere in the tests' texts.
inline constexpr std::size_t kPieceSize = QUILLOMAR_PIECE_SIZE;

class TextSource {
 public:
  virtual ~TextSource() = default;
  // Up to room bytes of the text into `into`; 0 only at its end. Raises on failure.
  virtual std::size_t Read(char* into, std::size_t room) = 0;
};

class TextSink {
 public:
  virtual ~TextSink() = default;
  // The next piece of the output. Raises on failure.
  virtual void Write(std::string_view piece) = 0;
};

// The text from its start. A run whose window falls back to the whole text opens it a second
// time, once its end has shown that the window asked for is not there.
using OpenText = std::function<std::unique_ptr<TextSource>()>;

class StringSource final : public TextSource {
 public:
  explicit StringSource(std::string_view text) : rest_(text) {}
  std::size_t Read(char* into, std::size_t room) override {
    const std::size_t n = room < rest_.size() ? room : rest_.size();
    if (n > 0) std::memcpy(into, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
};

class StringSink final : public TextSink {
 public:
  explicit StringSink(std::string& into) : into_(into) {}
  void Write(std::string_view piece) override { into_.append(piece); }

 private:
  std::string& into_;
};

}  // namespace scrub
