// The library's stream entry as a caller meets it: a reader that hands the text over in pieces
// of its own choosing (one byte, a few, irregular), a writer that collects the output, and the
// bytes compared with the whole-text entry for the program's fixed runs. The text is read a
// second time only through rewind; a failing reader or writer ends the run with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "quillomar.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FixedRunCases.h"

namespace {

struct Reader {
  std::string text;
  std::size_t at = 0;
  std::size_t most = 1;  // bytes given at most per read
  int reads = 0, rewinds = 0;
  bool failAfterFirst = false;
};

long long QUILLOMAR_CALL ReadPiece(void* context, char* buffer, std::size_t capacity) {
  auto& reader = *static_cast<Reader*>(context);
  if (reader.failAfterFirst && reader.reads > 0) return -1;
  ++reader.reads;
  // The pieces vary in size, so that boundaries fall at every kind of place.
  const std::size_t want = 1 + (reader.reads * 7) % reader.most;
  const std::size_t n = std::min({want, capacity, reader.text.size() - reader.at});
  std::memcpy(buffer, reader.text.data() + reader.at, n);
  reader.at += n;
  return static_cast<long long>(n);
}

int QUILLOMAR_CALL Rewind(void* context) {
  auto& reader = *static_cast<Reader*>(context);
  reader.at = 0;
  ++reader.rewinds;
  return 0;
}

struct Writer {
  std::string output;
  bool fail = false;
};

int QUILLOMAR_CALL WritePiece(void* context, const char* bytes, std::size_t length) {
  auto& writer = *static_cast<Writer*>(context);
  if (writer.fail) return -1;
  writer.output.append(bytes, length);
  return 0;
}

struct Outcome {
  int code;
  std::string status;
  std::optional<std::string> output;  // what the writer got, when the result says it is output
  std::size_t outputLength = 0;
  bool outputIsNull = false;
};

Outcome Stream(const std::string& command, Reader& reader, Writer& writer, bool canRewind = true) {
  quillomar_result* raw = nullptr;
  const int code = quillomar_scrub_stream(command.c_str(), ReadPiece, canRewind ? Rewind : nullptr,
                                          &reader, WritePiece, &writer, 1252, &raw);
  std::unique_ptr<quillomar_result, decltype(&quillomar_free)> result(raw, quillomar_free);
  if (!result) return {code, "", std::nullopt};
  Outcome outcome{code, std::string(result->status, result->status_length), std::nullopt,
                  result->output_length, result->output == nullptr};
  if (result->has_output) outcome.output = writer.output;
  return outcome;
}

}  // namespace

TEST(StreamEntry, GivesTheWholeTextEntrysBytesInAnyPieces) {
  for (const FixedRunCase& c : FixedRunCases()) {
    for (std::size_t most : {1u, 3u, 64u, 100000u}) {
      SCOPED_TRACE(c.name + ", pieces up to " + std::to_string(most));
      Reader reader{c.raw, 0, most};
      Writer writer;
      const Outcome outcome = Stream(c.commStr, reader, writer);
      EXPECT_EQ(outcome.status, c.status);
      ASSERT_TRUE(outcome.output);
      EXPECT_EQ(*outcome.output, c.out);
      EXPECT_EQ(outcome.outputLength, c.out.size());
      EXPECT_TRUE(outcome.outputIsNull);
      EXPECT_EQ(outcome.code, c.status == expected::kSuccess ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR);
    }
  }
}

TEST(StreamEntry, AWindowThatFallsBackReadsTheTextAgainFromItsStart) {
  Reader reader{"one two three\r\n", 0, 4};
  Writer writer;
  const Outcome outcome = Stream("::STT=missing|::CNT=3|o=0", reader, writer);
  EXPECT_EQ(reader.rewinds, 1);
  EXPECT_EQ(outcome.code, QUILLOMAR_ERROR);
  EXPECT_EQ(outcome.status, "ERROR\r\nThe search string missing could not be found\r\n");
  ASSERT_TRUE(outcome.output);
  EXPECT_EQ(*outcome.output, "0ne\r\n");
}

TEST(StreamEntry, FailuresOfTheCallersSideEndTheRunWithTheirReason) {
  struct Case {
    std::string name, command;
    bool canRewind, readerFails, writerFails;
    std::string reason;
  };
  const Case cases[] = {
      {"no rewind for the fallback", "::STT=missing|::CNT=3", false, false, false,
       "the caller's reader cannot start the text again"},
      {"reader fails", "a=b", true, true, false, "the caller's reader failed"},
      {"writer fails", "a=b", true, false, true, "the caller's writer failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader{std::string(5000, 'a'), 0, 100};
    reader.failAfterFirst = c.readerFails;
    Writer writer;
    writer.fail = c.writerFails;
    const Outcome outcome = Stream(c.command, reader, writer, c.canRewind);
    EXPECT_EQ(outcome.code, QUILLOMAR_ERROR);
    EXPECT_NE(outcome.status.find(c.reason), std::string::npos) << outcome.status;
    EXPECT_FALSE(outcome.output);
    EXPECT_TRUE(outcome.outputIsNull);
    // What the writer took is counted, so that a caller knows what to throw away.
    EXPECT_EQ(outcome.outputLength, writer.output.size());
  }
}

// The result holds none of the streamed bytes: a caller that writes out whatever output and
// output_length give, as it does for quillomar_scrub, writes nothing instead of reading past the
// result's block (AddressSanitizer sees such a read).
TEST(StreamEntry, TheResultCarriesNoOutputBytesToReadPast) {
  Reader reader{std::string(3000, 'x') + "\r\n", 0, 500};
  Writer writer;
  quillomar_result* raw = nullptr;
  ASSERT_EQ(quillomar_scrub_stream("x=yy", ReadPiece, Rewind, &reader, WritePiece, &writer, 1252,
                                   &raw),
            QUILLOMAR_SUCCESS);
  std::unique_ptr<quillomar_result, decltype(&quillomar_free)> result(raw, quillomar_free);
  EXPECT_EQ(result->has_output, 1);
  EXPECT_EQ(result->output_length, 6002u);
  EXPECT_EQ(writer.output.size(), 6002u);
  std::string copied;
  if (result->output) copied.assign(result->output, result->output_length);
  EXPECT_EQ(copied, "");
}

TEST(StreamEntry, RefusesAMissingReaderOrWriter) {
  quillomar_result* result = reinterpret_cast<quillomar_result*>(1);
  Reader reader;
  Writer writer;
  EXPECT_EQ(quillomar_scrub_stream("a=b", nullptr, nullptr, &reader, WritePiece, &writer, 0, &result),
            QUILLOMAR_BAD_ARGUMENT);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(quillomar_scrub_stream("a=b", ReadPiece, nullptr, &reader, nullptr, &writer, 0, &result),
            QUILLOMAR_BAD_ARGUMENT);
  EXPECT_EQ(quillomar_scrub_stream(nullptr, ReadPiece, nullptr, &reader, WritePiece, &writer, 0,
                                   &result),
            QUILLOMAR_BAD_ARGUMENT);
}
