// The one body of whole-file reading that both systems' sides share: each gives only its own
// call that reads some bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/LargeBuffer.h"

namespace platform {

// Reads a file of about fileSize bytes whole, straight into the result: one copy of the text in
// memory, not two, with room for the line ends that loading may add. ReadSome(into, room)
// returns the bytes it read, 0 at the end, and raises on failure. A file that grew meanwhile is
// read to its end all the same.
template <class ReadSome>
std::string ReadWhole(std::uint64_t fileSize, ReadSome readSome) {
  std::string data;
  std::size_t size = 0;
  const std::size_t expected = fileSize > 0 ? static_cast<std::size_t>(fileSize) : 1 << 16;
  engine::ReserveLargeText(data, expected + expected / 16 + 64);
  data.resize(expected);
  for (;;) {
    char* into = data.data() + size;
    std::size_t room = data.size() - size;
    char probe[4096];
    if (room == 0) {  // the expected size is read: anything more means the file grew meanwhile
      into = probe;
      room = sizeof probe;
    }
    const std::size_t n = readSome(into, room);
    if (n == 0) break;
    if (into == probe) {
      data.resize(size);
      data.append(probe, n);
      data.resize(data.size() * 2);
    }
    size += n;
  }
  data.resize(size);
  return data;
}

}  // namespace platform
