/*
 * Checks the bytes WriteStatusReport puts into ScrubSemaphore.txt, and its beep, for a table of
 * error kinds. Each case sets the outcome directly in the run's state after Start, so no text has
 * to be processed to reach an error.
 */
#include <gtest/gtest.h>

#include "tests/support/ExpectedTexts.h"
#include "tests/support/FormFixture.h"

TEST(StatusReport, BytesOfEachErrorKind) {
  using E = Error_Type;
  struct Case { E error; FailureValues values; std::string bytes; };
  // etSemaFileInUse shares the success text, so the file alone does not tell it from etNone; the
  // beep does.
  const Case cases[] = {
      {E::etNone, {}, expected::kSuccess},
      {E::etSemaFileInUse, {}, expected::kSuccess},
      {E::etModFileInUse, {}, expected::kModFileInUseStatus},
      {E::etStartSrchFail, {"some text"}, expected::NotFoundStatus("some text")},
      {E::etEndSrchFail, {"End Here"}, expected::NotFoundStatus("End Here")},
      {E::etTimesThruExceeded, {"::XY"}, expected::CodeNotFoundStatus("::XY")},
      {E::etPosBeyondEOF, {}, expected::kPosBeyondEndStatus},
      {E::etTooManyPairs, {}, expected::kTooManyEntriesStatus},
      {E::etRunFailed, {"Cannot open file \"x\". Why"}, "ERROR\r\nCannot open file \"x\". Why\r\n"},
      {E::etUncarriedCharacter, {"U+1D11E", "932"}, expected::UncarriedStatus("U+1D11E", "932")},
  };
  for (const auto& c : cases) {
    InProcessRun run("a=b");
    run.Start();
    auto f = run.Fields();
    f.Run().Outcome.ErrorType = c.error;
    f.Run().Outcome.ErrorValues = c.values;
    f.WriteStatusReport();
    EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), c.bytes)
        << static_cast<int>(c.error);
    // Start leaves log entries of its own, so only the last one counts, and back() needs a log
    // that is not empty.
    const bool beeped = !run.Desktop().Log.empty() && run.Desktop().Log.back() == "beep";
    EXPECT_EQ(beeped, c.error != E::etNone) << static_cast<int>(c.error);
  }
}

TEST(StatusReport, SizesCallersCountOn) {
  InProcessRun run("a=b");
  run.Start();
  auto f = run.Fields();
  f.WriteStatusReport();
  // "SUCCESS" is 7 bytes, and CR LF makes 9.
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")).size(), 9u);
  f.Run().Outcome.ErrorType = Error_Type::etModFileInUse;
  f.WriteStatusReport();
  // The second report replaces the first; appended to it, the file would hold 117 bytes.
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")).size(), 108u);
}
