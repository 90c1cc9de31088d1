/*
 * Fills a RunStatus by hand, without running a scrub, and compares the report it gives with the
 * expected bytes. Bytes joins the status's lines as the file would hold them, and both tests go
 * through it, so a changed word or a missing line shows up as a difference.
 */
#include <gtest/gtest.h>

#include "tests/support/ExpectedTexts.h"
#include "scrub/RunData.h"

using namespace scrub;

namespace {

// The status file's bytes: each line ends with CR LF, the last one too.
std::string Bytes(const RunStatus& Status) {
  std::string bytes;
  for (const std::string& line : Status.Lines()) bytes += line + "\r\n";
  return bytes;
}

}  // namespace

TEST(StatusReport, BytesOfEachErrorKind) {
  using E = Error_Type;
  struct Case { E error; FailureValues values; std::string bytes; };
  // Several kinds share a report: etSemaFileInUse reads as success, the two etModFile kinds give
  // the same bytes, and both search failures differ only in the text they name.
  const Case cases[] = {
      {E::etNone, {}, expected::kSuccess},
      {E::etSemaFileInUse, {}, expected::kSuccess},
      {E::etModFileInUse, {}, expected::kModFileInUseStatus},
      {E::etModFileStillInUse, {}, expected::kModFileInUseStatus},
      {E::etStartSrchFail, {"some text"}, expected::NotFoundStatus("some text")},
      {E::etEndSrchFail, {"End Here"}, expected::NotFoundStatus("End Here")},
      {E::etTimesThruExceeded, {"::XY"}, expected::CodeNotFoundStatus("::XY")},
      {E::etPosBeyondEOF, {}, expected::kPosBeyondEndStatus},
      {E::etTooManyPairs, {}, expected::kTooManyEntriesStatus},
      {E::etRunFailed, {"Cannot open file \"x\". Why"}, "ERROR\r\nCannot open file \"x\". Why\r\n"},
      {E::etUncarriedCharacter, {"U+1D11E", "932"}, expected::UncarriedStatus("U+1D11E", "932")},
  };
  for (const auto& c : cases) {
    RunStatus status;
    status.ErrorType = c.error;
    status.ErrorValues = c.values;
    EXPECT_EQ(Bytes(status), c.bytes) << static_cast<int>(c.error);
  }
}

TEST(StatusReport, SizesCallersCountOn) {
  RunStatus status;
  // A fresh status reports success: seven letters and CR LF make 9 bytes.
  EXPECT_EQ(Bytes(status).size(), 9u);
  status.ErrorType = Error_Type::etModFileInUse;
  EXPECT_EQ(Bytes(status).size(), 108u);
}
