// The text read ahead and the output written behind on threads of their own, so that the time
// the system takes to read and to write overlaps the chain's work on the run's thread. Pieces
// pass between the threads through a small ring of buffers reused from piece to piece, so memory
// stays a few pieces whatever the text's size. Only for the program's own files: a caller's
// reader and writer are called on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "scrub/TextStream.h"

namespace scrub {

// Buffers in each ring: the reader may be this many pieces ahead of the chain, and the chain as
// many ahead of the writer, which evens out a read or a write that is slow now and then.
inline constexpr std::size_t kRingPieces = 4;

// From this size on the program's files are read ahead and written behind, and the pairs run on
// several cores. Below it the threads' start and end and the hand-overs (some tens of
// microseconds) cost about what overlapping the system's reading and writing saves (about half a
// millisecond a MiB), and a one-line run starts no thread at all.
inline constexpr std::uint64_t kFilesOnThreadsFrom = 512 * 1024;

// Source read on a thread of its own, pieces of up to PieceSize bytes ahead of the caller. A
// failure of a read raises, as the same exception, at the caller's read of that piece; nothing
// after it is read. The reading thread ends when the source returned is destroyed, wherever the
// caller stopped.
std::unique_ptr<TextSource> ReadAhead(std::unique_ptr<TextSource> Source, std::size_t PieceSize);

// Sink written on a thread of its own: what the caller writes is gathered into pieces of
// PieceSize bytes and written behind it. A failure of a write raises, as the same exception, at
// the caller's next Write that needs a buffer, or at Flush, which waits until everything written
// has gone into Sink.
// Destroyed without Flush, what is still waiting is dropped (the run failed); the writing thread
// ends either way.
std::unique_ptr<TextSink> WriteBehind(TextSink& Sink, std::size_t PieceSize);

}  // namespace scrub
