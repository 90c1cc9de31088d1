// The ring's adapters on threads of their own (PieceRing.h). Each ring is kRingPieces buffers
// that one thread fills and the other empties in turn; two counts under one lock say which
// buffer belongs to which thread, and one signal wakes whichever waits, for a buffer, for a
// piece, for the end or for a failure.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "platform/Threads.h"
#include "scrub/PieceRing.h"

namespace scrub {

namespace {

struct Buffer {
  std::vector<char> bytes;  // its room, allocated once
  std::size_t size = 0;     // how much of it holds a piece
};

class ReadAheadSource final : public TextSource {
 public:
  ReadAheadSource(std::unique_ptr<TextSource> Source, std::size_t PieceSize)
      : source_(std::move(Source)), size_(source_->Size()) {
    for (Buffer& buffer : ring_) buffer.bytes.resize(PieceSize);
    reader_.emplace([this] { ReadAll(); });
  }

  ~ReadAheadSource() override {
    {
      platform::SignalLock lock(changed_);
      stop_ = true;
      changed_.WakeAll();
    }
    reader_.reset();
  }

  std::string_view Next(std::span<char>) override {
    assert(rest_.empty() && "Next after a Read that left part of a piece");
    platform::SignalLock lock(changed_);
    if (holding_) {
      // The piece handed over last goes back to the reader.
      holding_ = false;
      ++taken_;
      changed_.WakeAll();
    }
    changed_.WaitUntil([&] { return read_ > taken_ || ended_; });
    if (read_ == taken_) {
      if (failure_) std::rethrow_exception(failure_);
      return {};
    }
    holding_ = true;
    const Buffer& buffer = ring_[taken_ % kRingPieces];
    return {buffer.bytes.data(), buffer.size};
  }

  std::size_t Read(char* Into, std::size_t Room) override {
    if (rest_.empty()) rest_ = Next({});
    const std::size_t n = std::min(Room, rest_.size());
    if (n > 0) std::memcpy(Into, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

  std::optional<std::uint64_t> Size() const override { return size_; }

 private:
  // On the reader's thread: piece after piece into the free buffers, until the end, a failure
  // or the stop.
  void ReadAll() {
    for (;;) {
      std::size_t next;
      {
        platform::SignalLock lock(changed_);
        changed_.WaitUntil([&] { return stop_ || read_ - taken_ < kRingPieces; });
        if (stop_) return;
        next = read_;
      }
      // Neither count moves this buffer meanwhile: the run holds at most the one at taken_,
      // and taken_ <= next < taken_ + kRingPieces.
      Buffer& buffer = ring_[next % kRingPieces];
      std::size_t n = 0;
      std::exception_ptr failure;
      try {
        n = source_->Read(buffer.bytes.data(), buffer.bytes.size());
      } catch (...) {
        failure = std::current_exception();
      }
      {
        platform::SignalLock lock(changed_);
        if (failure || n == 0) {
          failure_ = failure;
          ended_ = true;
        } else {
          buffer.size = n;
          ++read_;
        }
        changed_.WakeAll();
      }
      if (failure || n == 0) return;
    }
  }

  std::unique_ptr<TextSource> source_;  // read on the reader's thread only
  const std::optional<std::uint64_t> size_;
  std::array<Buffer, kRingPieces> ring_;
  platform::Signal changed_;
  // Under changed_: the pieces read, and the pieces the run has given back; the run holds the
  // one at taken_ while holding_.
  std::size_t read_ = 0, taken_ = 0;
  bool holding_ = false;
  bool ended_ = false;  // no piece follows read_: the end, or failure_
  std::exception_ptr failure_;
  bool stop_ = false;
  std::string_view rest_;  // what Read has not yet given of the piece it holds
  std::optional<platform::Thread> reader_;  // started once everything above is there
};

class WriteBehindSink final : public TextSink {
 public:
  WriteBehindSink(TextSink& Sink, std::size_t PieceSize) : sink_(Sink), room_(PieceSize) {
    assert(PieceSize > 0);
    for (Buffer& buffer : ring_) buffer.bytes.resize(PieceSize);
    writer_.emplace([this] { WriteAll(); });
  }

  ~WriteBehindSink() override {
    {
      platform::SignalLock lock(changed_);
      stop_ = true;
      changed_.WakeAll();
    }
    writer_.reset();
  }

  void Write(std::string_view Piece) override {
    while (!Piece.empty()) {
      Buffer& buffer = Filling();
      const std::size_t n = std::min(room_ - buffer.size, Piece.size());
      std::memcpy(buffer.bytes.data() + buffer.size, Piece.data(), n);
      buffer.size += n;
      Piece.remove_prefix(n);
      if (buffer.size == room_) HandOver();
    }
  }

  void Flush() override {
    if (filling_ && ring_[handed_ % kRingPieces].size > 0) HandOver();
    {
      platform::SignalLock lock(changed_);
      changed_.WaitUntil([&] { return failure_ || written_ == handed_; });
      if (failure_) std::rethrow_exception(failure_);
    }
    // The writer waits for a piece now, and touches the sink no more until one comes.
    sink_.Flush();
  }

 private:
  // The buffer that the run fills, waiting for one to come back from the writer if need be.
  Buffer& Filling() {
    if (!filling_) {
      platform::SignalLock lock(changed_);
      changed_.WaitUntil([&] { return failure_ || handed_ - written_ < kRingPieces; });
      if (failure_) std::rethrow_exception(failure_);
      filling_ = true;
      ring_[handed_ % kRingPieces].size = 0;
    }
    return ring_[handed_ % kRingPieces];
  }

  void HandOver() {
    platform::SignalLock lock(changed_);
    filling_ = false;
    ++handed_;
    changed_.WakeAll();
  }

  // On the writer's thread: each piece handed over into the sink, in turn, until a failure or
  // the stop.
  void WriteAll() {
    for (;;) {
      std::size_t next;
      {
        platform::SignalLock lock(changed_);
        changed_.WaitUntil([&] { return stop_ || written_ < handed_; });
        if (stop_) return;
        next = written_;
      }
      const Buffer& buffer = ring_[next % kRingPieces];
      std::exception_ptr failure;
      try {
        sink_.Write({buffer.bytes.data(), buffer.size});
      } catch (...) {
        failure = std::current_exception();
      }
      {
        platform::SignalLock lock(changed_);
        if (failure)
          failure_ = failure;
        else
          ++written_;
        changed_.WakeAll();
      }
      if (failure) return;
    }
  }

  TextSink& sink_;  // written on the writer's thread only, but for Flush once it is idle
  const std::size_t room_;
  std::array<Buffer, kRingPieces> ring_;
  platform::Signal changed_;
  // Under changed_: the pieces handed to the writer, and those it has written; the run fills the
  // one at handed_ while filling_ (set and read on the run's thread only).
  std::size_t handed_ = 0, written_ = 0;
  bool filling_ = false;
  std::exception_ptr failure_;  // the write that failed; the writer has ended
  bool stop_ = false;
  std::optional<platform::Thread> writer_;  // started once everything above is there
};

}  // namespace

std::unique_ptr<TextSource> ReadAhead(std::unique_ptr<TextSource> Source, std::size_t PieceSize) {
  return std::make_unique<ReadAheadSource>(std::move(Source), PieceSize);
}

std::unique_ptr<TextSink> WriteBehind(TextSink& Sink, std::size_t PieceSize) {
  return std::make_unique<WriteBehindSink>(Sink, PieceSize);
}

}  // namespace scrub
