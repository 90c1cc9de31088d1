#include <gtest/gtest.h>

#include "tests/support/FormFixture.h"

TEST(StatusReport, BytesOfEachErrorKind) {
  using E = Error_Type;
  struct Case { E error; std::string bytes; };
  const Case cases[] = {
      {E::etNone, "SUCCESS\r\n"},
      {E::etSemaFileInUse, "SUCCESS\r\n"},
      {E::etModFileInUse,
       "ERROR\r\nThe ModData.txt File is in use. \r\nClick the Start button on \r\n"
       "the CloseFile Script and \r\ntry again.\r\n"},
      {E::etStartSrchFail, "ERROR\r\nThe search string some text could not be found\r\n"},
      {E::etEndSrchFail, "ERROR\r\nThe search string End Here could not be found\r\n"},
      {E::etTimesThruExceeded,
       "ERROR\r\nCould not find ::XY. \r\nCheck the spelling and format of the entries in\r\n"
       "your parameters string.\r\n"},
      {E::etPosBeyondEOF, "ERROR\r\nThe Start Position sent is beyond the end of the file \r\n"},
  };
  for (const auto& c : cases) {
    InProcessRun run("a=b");
    run.Start();
    auto f = run.Fields();
    f.ErrorType() = c.error;
    f.StartText() = "some text";
    f.EndText() = "End Here";
    f.TimesThruStr() = "::XY";
    f.WriteStatusReport();
    EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), c.bytes)
        << static_cast<int>(c.error);
    const bool beeped = !run.Desktop().Log.empty() && run.Desktop().Log.back() == "beep";
    EXPECT_EQ(beeped, c.error != E::etNone) << static_cast<int>(c.error);
  }
}

TEST(StatusReport, SizesCallersCountOn) {
  InProcessRun run("a=b");
  run.Start();
  auto f = run.Fields();
  f.WriteStatusReport();
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")).size(), 9u);
  f.ErrorType() = Error_Type::etModFileInUse;
  f.WriteStatusReport();
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")).size(), 108u);
}
