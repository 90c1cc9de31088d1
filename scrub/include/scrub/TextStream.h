// Where the scrub takes its text from and puts its output, piece by piece, so that neither the
// text nor the output need be held whole: a file, a caller's reader and writer, or a string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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
  // The next piece of the text, in `buffer` or in the source's own, valid until the next call;
  // empty only at its end. A source that reads ahead hands over its buffer instead of copying.
  virtual std::string_view Next(std::span<char> buffer) {
    return {buffer.data(), Read(buffer.data(), buffer.size())};
  }
  // The text's size where the source knows it (a file's when it was opened): a hint only.
  virtual std::optional<std::uint64_t> Size() const { return std::nullopt; }
};

class TextSink {
 public:
  virtual ~TextSink() = default;
  // The next piece of the output. Raises on failure.
  virtual void Write(std::string_view piece) = 0;
  // What was written has gone on. Raises what writing it met, where the writing is done later.
  virtual void Flush() {}
};

// The text from its start. A run whose window falls back to the whole text opens it a second
// time, once its end has shown that the window asked for is not there.
using OpenText = std::function<std::unique_ptr<TextSource>()>;

class StringSource final : public TextSource {
 public:
  explicit StringSource(std::string_view text) : rest_(text) {}
  std::optional<std::uint64_t> Size() const override { return rest_.size(); }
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
