// The pairs cut into runs, each after the first on a thread of its own: the bytes are those of
// one sequence where pairs of different runs meet (a pair that makes another's pattern, a NUL
// made before the cut, a pair that grows the text after it), in pieces of a few bytes as of many;
// a failure on a later thread reaches the run's thread as the same exception; and however the
// run ends, every thread has ended when it returns. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "scrub/CommandString.h"
#include "scrub/TextPass.h"
#include "tests/support/KeptFault.h"

using namespace scrub;
using namespace std::chrono_literals;

namespace {

// Pairs that find nothing in the texts below, each a scan of its own in a short text: the work
// that makes the pairs worth cutting into runs. Put between the pairs a case is about, they put
// a cut between the first pair and the last, whatever else the cut falls beside.
std::string Between(const std::string& first, const std::string& last) {
  std::string command = first;
  for (int i = 0; i < 10; ++i) command += "|q" + std::to_string(i) + "=Q";
  return command + "|" + last;
}

std::string Repeated(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

using testing_support::Fault;

// Keeps what it is given and the threads that gave it; the failAt-th write fails (0: none),
// each taking `delay`.
class RecordingSink final : public TextSink {
 public:
  explicit RecordingSink(Fault* Fails = nullptr, int FailAt = 0,
                         std::chrono::microseconds Delay = {})
      : fault_(Fails), failAt_(FailAt), delay_(Delay) {}
  void Write(std::string_view Piece) override {
    std::lock_guard lock(mutex_);
    threads_.push_back(std::this_thread::get_id());
    std::this_thread::sleep_for(delay_);
    if (++writes_ == failAt_) fault_->Raise();
    got_.append(Piece);
  }
  std::string Got() {
    std::lock_guard lock(mutex_);
    return got_;
  }
  int Writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  bool WrittenOffThisThread() {
    std::lock_guard lock(mutex_);
    for (const std::thread::id id : threads_)
      if (id != std::this_thread::get_id()) return true;
    return false;
  }

 private:
  std::mutex mutex_;
  std::string got_;
  int writes_ = 0;
  std::vector<std::thread::id> threads_;
  Fault* fault_;
  int failAt_;
  std::chrono::microseconds delay_;
};

// The text, its size known, its failAt-th read failing (0: none).
class FailingSource final : public TextSource {
 public:
  FailingSource(const std::string& Text, Fault* Fails, int FailAt)
      : rest_(Text), size_(Text.size()), fault_(Fails), failAt_(FailAt) {}
  std::size_t Read(char* Into, std::size_t Room) override {
    if (++reads_ == failAt_) fault_->Raise();
    const std::size_t n = std::min(Room, rest_.size());
    rest_.copy(Into, n);
    rest_.remove_prefix(n);
    return n;
  }
  std::optional<std::uint64_t> Size() const override { return size_; }

 private:
  std::string_view rest_;
  std::uint64_t size_;
  Fault* fault_;
  int failAt_;
  int reads_ = 0;
};

class AnsweringPrompt final : public Prompt {
 public:
  explicit AnsweringPrompt(BoxAnswer Answer) : answer_(Answer) {}
  BoxAnswer Ask(const AskedBox&) override { return answer_; }

 private:
  BoxAnswer answer_;
};

struct Chain {
  std::string commStr;
  std::size_t runs = 3;
  std::size_t pieceSize = 4096;
  bool lineBreaks = true;
  BoxAnswer answer = BoxAnswer::Ok;
};

struct Chained {
  bool whole = false;
  std::string output;
  std::vector<std::string> status;
  bool offThread = false;  // the sink was written on a thread of the chain's own
};

// The text through the chain into Sink, the pairs in up to c.runs runs, whatever its size; a
// read fails where Fails says.
bool RunInto(const Chain& c, const std::string& text, TextSink& Sink, RunStatus& Status,
             Fault* Fails = nullptr, int FailAt = 0) {
  const platform::CodePage& page = platform::CodePage::Windows1252();
  AnsweringPrompt prompt(c.answer);
  const ParsedCommand parsed = SeparateCommStr(c.commStr, page, Status, prompt);
  // Cut again over the first piece too, where it is long enough, as a large file's runs are.
  const TextChain chain{parsed.Options, parsed.StrPairs, page, c.lineBreaks,
                        c.pieceSize,    c.runs,           0,    0};
  return RunTextChain([&] { return std::make_unique<FailingSource>(text, Fails, FailAt); }, Sink,
                      chain, Status, prompt);
}

Chained RunChain(const Chain& c, const std::string& text) {
  RecordingSink sink;
  RunStatus status;
  Chained run;
  run.whole = RunInto(c, text, sink, status);
  run.output = sink.Got();
  run.status = status.Lines();
  run.offThread = sink.WrittenOffThisThread();
  return run;
}

}  // namespace

TEST(PairThreads, RunsOnSeveralThreadsGiveTheBytesOfOneSequence) {
  const std::string lines = Repeated("line ab xaby b\r\nxxabab ba\rc\n", 300);
  std::string withNul = lines;
  withNul[withNul.size() / 2] = '\0';
  const std::string growing = Repeated("a line of aa\r\n", 100);
  struct Case {
    const char* name;
    Chain chain;
    const std::string* text;
  };
  const Case cases[] = {
      {"a pair of the first run makes the pattern of the last",
       {Between("ab=XY", "XY=made")}, &lines},
      {"the last run holds the text's end as the start of its pattern",
       {Between("ab=XY", "c::CR::LFline=E")}, &lines},
      {"the last run undoes what the first made, ignoring case",
       {"::RCS=F|" + Between("AB=xy", "XY=ab")}, &lines},
      {"a NUL made in the first run ends the text of the later ones",
       {Between("xab=N::0y", "y=Z|line=L")}, &lines},
      {"a NUL made in the first run, the bytes after it kept",
       {Between("xab=N::0y", "y=Z|line=L"), 3, 4096, false}, &lines},
      {"a NUL in the text, the bytes after it kept",
       {Between("line=L", "L=M|b=B"), 3, 4096, false}, &withNul},
      {"a growing pair in the last run",
       {Between("line=LINE", "a=" + std::string(3000, 'g'))}, &growing},
      {"one-byte pairs in a later run, which one sequence takes back to a table",
       {Between("ab=c", "b=d|c=e|x=y")}, &lines},
      {"a window that closes early ends the reading",
       {Between("::STT=xxab|::CNT=70|ab=A", "A=B")}, &lines},
      {"the start text missing: a second pass from the start",
       {Between("::STT=nowhere|::CNT=90|ab=A", "A=B")}, &lines},
      {"the start text missing, the box answered Abort",
       {Between("::STT=nowhere|::CNT=90|ab=A", "A=B"), 3, 4096, true, BoxAnswer::Abort}, &lines},
  };
  for (const Case& c : cases) {
    for (const std::size_t pieceSize : {std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << pieceSize);
      Chain split = c.chain, one = c.chain;
      split.pieceSize = one.pieceSize = pieceSize;
      one.runs = 1;
      const Chained expected = RunChain(one, *c.text);
      const Chained got = RunChain(split, *c.text);
      EXPECT_EQ(got.whole, expected.whole);
      EXPECT_EQ(got.status, expected.status);
      EXPECT_EQ(got.output, expected.output);
      EXPECT_FALSE(expected.offThread);
      if (!expected.output.empty()) {
        EXPECT_TRUE(got.offThread) << "the pairs were not cut";
      }
    }
  }
}

TEST(PairThreads, AFailureEndsEveryThreadAndReachesTheRunAsTheSameException) {
  // Short enough that each pair keeps a scan of its own, long enough for a dozen reads.
  const std::string text = Repeated("a line of aa\r\n", 4000);
  struct Case {
    const char* name;
    std::string commStr;
    int writeFails = 0, readFails = 0;
    std::chrono::microseconds writeDelay{};
  };
  const Case cases[] = {
      {"the first write", Between("line=LINE", "of=OF"), 1},
      {"a write while the last run grows the text",
       Between("line=LINE", "a=" + std::string(3000, 'g')), 3},
      {"a read while the later runs are at work",
       Between("line=LINE", "a=" + std::string(300, 'g')), 0, 12, 2000us},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fault writeFault{"the output could not be written"}, readFault{"the text could not be read"};
    RecordingSink sink(&writeFault, c.writeFails, c.writeDelay);
    RunStatus status;
    const Fault& raised = c.writeFails ? writeFault : readFault;
    try {
      RunInto({c.commStr}, text, sink, status, &readFault, c.readFails);
      ADD_FAILURE() << "no failure reached the run";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::current_exception(), raised.thrown) << "a copy, not the exception raised";
      EXPECT_EQ(std::string(e.what()), raised.what);
    }
    EXPECT_TRUE(sink.WrittenOffThisThread()) << "the pairs were not cut";
    // Every thread of the chain has ended: nothing more is written.
    const int writes = sink.Writes();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(sink.Writes(), writes);
    if (c.writeFails) {
      EXPECT_EQ(writes, c.writeFails) << "written after the failure";
    }
  }
}
