// How the engine learns, when it ignores case, which characters are the same letter. The engine
// knows no code page of its own: the caller hands in one of these, which says how the bytes of a
// text form characters and what each one's upper case is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // Where characters take several bytes and none of them holds a byte below 0x80 (so that an
  // ASCII byte of a text is always a character of its own): the longer characters whose upper
  // case is that of the ASCII byte b, as the page's bytes. A pattern of ASCII bytes may then be
  // compared byte by byte through UpperTable, each of its letters spelled as itself or as one of
  // these. nullptr where the page does not know both (one byte a character, or ASCII bytes that
  // may be part of longer characters).
  virtual const std::vector<std::string>* LongerCharactersLike(unsigned char b) const {
    (void)b;
    return nullptr;
  }

 protected:
  ~CaseFolding() = default;
};

}  // namespace engine
