// How the engine learns, when it ignores case, which characters are the same letter. The engine
// knows no code page of its own: the caller hands in one of these, which says how the bytes of a
// text form characters and what each one's upper case is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ByteTable.h"

namespace engine {

class CaseFolding {
 public:
  // True when every character is one byte: then UpperTable says all there is to say, and the
  // search compares bytes through it.
  virtual bool OneBytePerCharacter() const = 0;
  // The upper case of each byte taken as a character of its own (ASCII at least, and all the
  // letters of a single-byte code page).
  virtual const ByteTable& UpperTable() const = 0;
  // The number of bytes of the character that starts at s[i] (at least 1, never past the end).
  virtual std::size_t CharLength(std::string_view s, std::size_t i) const = 0;
  // The most bytes one character takes: how far ahead a text arriving in pieces must be seen
  // before the length of the character at a position is certain.
  virtual std::size_t LongestCharLength() const { return OneBytePerCharacter() ? 1 : 4; }
  // The upper case of the character of length bytes at s[i], as a number that compares equal
  // exactly for characters that are the same letter ignoring case.
  virtual std::uint32_t UpperChar(std::string_view s, std::size_t i, std::size_t length) const = 0;
  // Where characters take several bytes: whether a pattern of ASCII bytes may be compared with
  // the text byte by byte through UpperTable, giving the same matches as character by
  // character. That holds where no byte below 0x80 is part of a longer character (so that a
  // match of ASCII bytes never splits one) and no longer character has the upper case of a byte
  // of the pattern. False unless the page knows both.
  virtual bool ComparesAsciiByBytes(std::string_view asciiPattern) const {
    (void)asciiPattern;
    return false;
  }

 protected:
  ~CaseFolding() = default;
};

}  // namespace engine
