// The ring's adapters, which read a source ahead and write a sink behind on threads of their
// own: the bytes arrive whole and in order, a failure reaches the caller's thread as the same
// exception at the piece it belongs to, and no thread outlives its adapter, whether the caller
// stops early, the source never ends or the sink is slow. Then the scrub over the program's
// files: the same result on threads as on one, and a library caller's reader and writer called
// on its own thread only. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "scrub/PieceRing.h"
#include "scrub/Scrub.h"
#include "tests/support/KeptFault.h"

using namespace scrub;
using namespace std::chrono_literals;

namespace {

std::string Text(std::size_t size) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i) + "\r\n";
  text.resize(size);
  return text;
}

using testing_support::Fault;

// The text in reads of up to the room asked, the failAt-th read failing (0: none), each read
// taking `delay`; endless: the text over and over, never an end.
class TestSource final : public TextSource {
 public:
  TestSource(std::string Text, Fault* Fails = nullptr, int FailAt = 0,
             std::chrono::microseconds Delay = {}, bool Endless = false)
      : text_(std::move(Text)), fault_(Fails), failAt_(FailAt), delay_(Delay), endless_(Endless) {}
  std::size_t Read(char* Into, std::size_t Room) override {
    threads.push_back(std::this_thread::get_id());
    if (counted) ++*counted;
    if (++reads == failAt_) fault_->Raise();
    std::this_thread::sleep_for(delay_);
    if (endless_ && at_ == text_.size()) at_ = 0;
    const std::size_t n = std::min(Room, text_.size() - at_);
    text_.copy(Into, n, at_);
    at_ += n;
    return n;
  }
  std::optional<std::uint64_t> Size() const override { return size; }

  std::atomic<int> reads = 0;
  std::atomic<int>* counted = nullptr;   // the reads again, for a test that outlives the source
  std::vector<std::thread::id> threads;  // of each read: read after the reads have ended
  std::optional<std::uint64_t> size;

 private:
  std::string text_;
  Fault* fault_;
  int failAt_;
  std::chrono::microseconds delay_;
  bool endless_;
  std::size_t at_ = 0;
};

class TestSink final : public TextSink {
 public:
  explicit TestSink(Fault* Fails = nullptr, int FailAt = 0, std::chrono::microseconds Delay = {})
      : fault_(Fails), failAt_(FailAt), delay_(Delay) {}
  void Write(std::string_view Piece) override {
    threads.push_back(std::this_thread::get_id());
    std::this_thread::sleep_for(delay_);
    if (++writes == failAt_) fault_->Raise();
    got.append(Piece);
  }

  std::string got;
  std::atomic<int> writes = 0;
  std::vector<std::thread::id> threads;

 private:
  Fault* fault_;
  int failAt_;
  std::chrono::microseconds delay_;
};

// Everything the source gives, through Next, or through Read in reads of `room` bytes.
std::string ReadAll(TextSource& source, std::size_t room) {
  std::string got;
  std::vector<char> buffer(room);
  for (;;) {
    if (room == 0) {
      const std::string_view piece = source.Next(buffer);
      if (piece.empty()) break;
      got.append(piece);
    } else {
      const std::size_t n = source.Read(buffer.data(), buffer.size());
      if (n == 0) break;
      got.append(buffer.data(), n);
    }
  }
  return got;
}

constexpr std::size_t kPiece = 64;

}  // namespace

TEST(PieceRing, ReadAheadGivesTheTextWholeAndInOrder) {
  struct Case {
    std::size_t size;
    std::size_t room;  // 0: through Next
    std::chrono::microseconds delay{};
  };
  const Case cases[] = {
      {0, 0},
      {1, 0},
      {kPiece, 0},
      {kPiece * 40 + 7, 0},
      {kPiece * 40 + 7, 0, 200us},  // the reader slower than the run
      {kPiece * 40 + 7, 5},         // reads smaller than the pieces
      {kPiece * 40 + 7, kPiece * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, room " << c.room);
    const std::string text = Text(c.size);
    auto inner = std::make_unique<TestSource>(text, nullptr, 0, c.delay);
    inner->size = text.size();
    std::unique_ptr<TextSource> source = ReadAhead(std::move(inner), kPiece);
    EXPECT_EQ(source->Size(), text.size());
    EXPECT_EQ(ReadAll(*source, c.room), text);
    std::vector<char> buffer(kPiece);
    EXPECT_TRUE(source->Next(buffer).empty()) << "the end is told again";
  }
}

TEST(PieceRing, AReadThatFailsRaisesTheSameExceptionAtItsPieceAndReadsNoMore) {
  // The first read, one while the ring has room, and one after the ring was full.
  for (const int failAt : {1, 3, 12}) {
    for (const auto delay : {0us, 300us}) {
      SCOPED_TRACE(testing::Message() << "read " << failAt << " fails, delay " << delay.count());
      const std::string text = Text(kPiece * 20);
      Fault fault{"read " + std::to_string(failAt)};
      auto owned = std::make_unique<TestSource>(text, &fault, failAt, delay);
      TestSource& inner = *owned;
      std::unique_ptr<TextSource> source = ReadAhead(std::move(owned), kPiece);
      std::vector<char> buffer(kPiece);
      std::string got;
      try {
        for (;;) {
          const std::string_view piece = source->Next(buffer);
          ASSERT_FALSE(piece.empty()) << "the text ended instead of the failure";
          got.append(piece);
          // The run slower than the reader: the ring fills up before the failure.
          if (delay == 0us) std::this_thread::sleep_for(100us);
        }
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::current_exception(), fault.thrown) << "a copy, not the exception raised";
        EXPECT_EQ(std::string(e.what()), fault.what);
      }
      EXPECT_EQ(got, text.substr(0, kPiece * (failAt - 1)));
      EXPECT_THROW(source->Next(buffer), std::runtime_error) << "the failure stays";
      EXPECT_EQ(inner.reads.load(), failAt);
    }
  }
}

TEST(PieceRing, ASourceLeftEarlyStopsItsReaderWhereverItIs) {
  struct Case {
    const char* name;
    int piecesTaken;
    std::chrono::microseconds delay;
  };
  const Case cases[] = {
      {"no piece taken, the ring full", 0, 0us},
      {"one piece taken, the reader in a slow read", 1, 20000us},
      {"the run waiting for nothing more", 3, 0us},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An endless text: only the stop ends the reader.
    auto owned = std::make_unique<TestSource>(Text(1000), nullptr, 0, c.delay, true);
    std::atomic<int> reads = 0;
    owned->counted = &reads;
    {
      std::unique_ptr<TextSource> source = ReadAhead(std::move(owned), kPiece);
      std::vector<char> buffer(kPiece);
      for (int i = 0; i < c.piecesTaken; ++i) EXPECT_EQ(source->Next(buffer).size(), kPiece);
      std::this_thread::sleep_for(2ms);
    }
    // The run's piece, the ring's, and the one read when the stop came.
    EXPECT_LE(reads.load(), c.piecesTaken + static_cast<int>(kRingPieces) + 1);
  }
}

TEST(PieceRing, WriteBehindDeliversEveryByteInOrder) {
  const std::vector<std::size_t> writes = {0, 1, kPiece - 1, kPiece, kPiece + 1, 5 * kPiece + 3, 2};
  for (const auto delay : {0us, 300us}) {
    SCOPED_TRACE(testing::Message() << "delay " << delay.count());
    TestSink inner(nullptr, 0, delay);
    std::string expected;
    {
      std::unique_ptr<TextSink> sink = WriteBehind(inner, kPiece);
      for (std::size_t i = 0; i < writes.size(); ++i) {
        const std::string piece = Text(writes[i] + i).substr(i);
        sink->Write(piece);
        expected += piece;
        // Flushed halfway, the sink takes more after it.
        if (i == 3) {
          sink->Flush();
          EXPECT_EQ(inner.got, expected);
        }
      }
      sink->Flush();
      EXPECT_EQ(inner.got, expected);
      sink->Flush();
    }
    EXPECT_EQ(inner.got, expected);
    for (const std::thread::id id : inner.threads) EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(PieceRing, AWriteThatFailsRaisesTheSameExceptionAndWakesAWaitingRun) {
  // The first write and a later one; the sink slow, so that the run has filled the ring and
  // waits for a buffer when the failure comes.
  for (const int failAt : {1, 3}) {
    SCOPED_TRACE(testing::Message() << "write " << failAt << " fails");
    Fault fault{"write " + std::to_string(failAt)};
    TestSink inner(&fault, failAt, 20000us);
    std::unique_ptr<TextSink> sink = WriteBehind(inner, kPiece);
    const std::string piece = Text(kPiece);
    int written = 0;
    try {
      for (; written < 40; ++written) sink->Write(piece);
      sink->Flush();
      ADD_FAILURE() << "no failure reached the run";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::current_exception(), fault.thrown);
      EXPECT_EQ(std::string(e.what()), fault.what);
    }
    EXPECT_LT(written, 40) << "the run went on to Flush past a failure it could have met";
    EXPECT_THROW(sink->Write(piece), std::runtime_error) << "the failure stays";
    EXPECT_THROW(sink->Flush(), std::runtime_error);
    EXPECT_EQ(inner.writes.load(), failAt) << "written after the failure";
  }
}

TEST(PieceRing, ASinkDroppedWithoutFlushStopsItsWriter) {
  TestSink inner(nullptr, 0, 20000us);
  {
    std::unique_ptr<TextSink> sink = WriteBehind(inner, kPiece);
    const std::string piece = Text(kPiece);
    for (int i = 0; i < static_cast<int>(kRingPieces) + 1; ++i) sink->Write(piece);
  }
  // Dropped: what waited is not written, and nothing is written after the end.
  const int writes = inner.writes.load();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(inner.writes.load(), writes);
  EXPECT_LT(writes, static_cast<int>(kRingPieces) + 1);
}

namespace {

// A scrub over a text given through a source that knows its size, into a sink.
struct Streamed {
  ScrubResult result;
  std::string written;
  std::vector<std::thread::id> readThreads, writeThreads;
};

struct Faults {
  int readFails = 0, writeFails = 0;
};

Streamed RunStreamed(const std::string& commStr, const std::string& text, bool onThreads,
                     Faults faults = {}) {
  Fault readFault{"the text could not be read"}, writeFault{"the output could not be written"};
  Streamed run;
  TestSink sink(&writeFault, faults.writeFails);
  std::vector<std::thread::id> readThreads;
  ScrubRequest request = FileRequest(commStr, platform::CodePage::Windows1252(), nullptr);
  request.PieceSize = 4096;
  request.FilesOnThreads = onThreads;
  request.OutputSink = &sink;
  request.OpenInput = [&]() -> std::unique_ptr<TextSource> {
    auto source = std::make_unique<TestSource>(text, &readFault, faults.readFails);
    source->size = text.size();
    // The threads are read before the source goes: keep them through a wrapper's end.
    struct Keeping final : TextSource {
      Keeping(std::unique_ptr<TestSource> S, std::vector<std::thread::id>& T)
          : s(std::move(S)), t(T) {}
      ~Keeping() override { t.insert(t.end(), s->threads.begin(), s->threads.end()); }
      std::size_t Read(char* Into, std::size_t Room) override { return s->Read(Into, Room); }
      std::optional<std::uint64_t> Size() const override { return s->Size(); }
      std::unique_ptr<TestSource> s;
      std::vector<std::thread::id>& t;
    };
    return std::make_unique<Keeping>(std::move(source), readThreads);
  };
  run.result = Scrub(request);
  run.written = sink.got;
  run.readThreads = readThreads;
  run.writeThreads = sink.threads;
  return run;
}

}  // namespace

TEST(FileThreads, TheProgramsFilesOnThreadsGiveTheSameRunAsOnOne) {
  std::string text = Text(600 * 1024);
  std::string withNul = text;
  withNul[300 * 1024] = '\0';
  // Each pair's pattern is the one before's replacement: each a scan of its own, many scans in
  // all, which the program runs on several cores where the machine has them.
  std::string manyPairs = "7=seven";
  for (int i = 0; i < 20; ++i) manyPairs += "|ine=INE|INE=ine";
  struct Case {
    std::string name, commStr;
    const std::string* text;
  };
  const Case cases[] = {
      {"pairs over the whole text", "line=LINE|1=one|::CR::LF=::LF", &text},
      {"many pairs, one the pattern of the next", manyPairs, &text},
      {"a window that closes early stops the reading", "::STT=line 7|::CNT=20|7=seven", &text},
      {"the start text missing: a second pass", "::STT=nowhere|::CNT=30|::SOE=F", &text},
      {"the start beyond the end: a second pass", "::STP=99999999|::CNT=30|::SOE=F", &text},
      {"the end text missing", "::STT=line 9|::ENT=nowhere|::SOE=F", &text},
      {"a NUL ends the text", "line=L", &withNul},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Streamed one = RunStreamed(c.commStr, *c.text, false);
    const Streamed two = RunStreamed(c.commStr, *c.text, true);
    EXPECT_EQ(two.result.Status.Lines(), one.result.Status.Lines());
    EXPECT_EQ(two.result.OutputWritten, one.result.OutputWritten);
    EXPECT_EQ(two.written, one.written);
    EXPECT_EQ(two.result.Boxes.size(), one.result.Boxes.size());
    ASSERT_FALSE(two.readThreads.empty());
    EXPECT_NE(two.readThreads.front(), std::this_thread::get_id()) << "not read ahead";
  }
}

TEST(FileThreads, AFailureOnAThreadEndsTheRunAsOnOne) {
  const std::string text = Text(600 * 1024);
  for (const Faults faults : {Faults{.readFails = 3}, Faults{.writeFails = 2}}) {
    SCOPED_TRACE(testing::Message() << "read " << faults.readFails << ", write "
                                    << faults.writeFails);
    const Streamed one = RunStreamed("line=LINE", text, false, faults);
    const Streamed two = RunStreamed("line=LINE", text, true, faults);
    EXPECT_EQ(one.result.Status.ErrorType, Error_Type::etRunFailed);
    EXPECT_EQ(two.result.Status.Lines(), one.result.Status.Lines());
    EXPECT_FALSE(two.result.OutputWritten);
    EXPECT_TRUE(two.result.Error);
  }
}

TEST(FileThreads, ACallersReaderAndWriterAndASmallTextStayOnTheRunsThread) {
  const std::thread::id here = std::this_thread::get_id();
  const struct {
    const char* name;
    std::size_t size;
    bool onThreads;
  } cases[] = {
      {"a caller's large text", 600 * 1024, false},
      {"the program's small text", 1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Streamed run = RunStreamed("line=LINE", Text(c.size), c.onThreads);
    ASSERT_TRUE(run.result.OutputWritten);
    for (const std::thread::id id : run.readThreads) EXPECT_EQ(id, here);
    for (const std::thread::id id : run.writeThreads) EXPECT_EQ(id, here);
  }
}
