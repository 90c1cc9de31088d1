// A sample of the model's random runs through the Windows program under Wine: the real
// Quillomar.exe in a fresh folder, RawData.txt as drawn, the command string as its one argument,
// and ModData.txt and ScrubSemaphore.txt held against what the model says of the same run.
// Some texts are large, with many pairs, so that the program runs its pairs on several cores.
//
// The program runs without a display, so each box it shows takes its default button, as the
// model's do when no answers are given. Only strings a Windows command line can carry are taken:
// no double quote (the program's own splitting has no escape for it), no control character, and
// only characters of Windows-1252, the code page of the prefix's C locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/model/CaseReport.h"
#include "tests/model/Model.h"
#include "tests/model/RandomRuns.h"
#include "tests/windows/WineProgram.h"

namespace {

bool CarriedByACommandLine(const std::string& command) {
  if (command.empty()) return false;  // no argument: the program takes its built-in string
  for (const char c : command) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes Windows-1252 leaves without a character cannot be written in its command line.
    if (byte < 32 || c == '"' || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
        byte == 0x9D)
      return false;
  }
  return true;
}

std::uint64_t Seed() {
  if (const char* seed = std::getenv("QUILLOMAR_MODEL_SEED")) return std::strtoull(seed, nullptr, 10);
  return std::random_device()();
}

}  // namespace

TEST(WineModel, DrawnRunsGiveTheModelsFiles) {
  const std::uint64_t seed = Seed();
  std::printf("seed %llu (QUILLOMAR_MODEL_SEED repeats it)\n",
              static_cast<unsigned long long>(seed));
  model::RunDrawer drawer(seed);
  model::DrawChoices choices;
  choices.pages = {model::Page::Windows1252};
  choices.answers = false;
  int ran = 0;
  for (int drawn = 0; ran < 40 && drawn < 4000; ++drawn) {
    // Two runs of the forty past the size from which the program reads and writes its files on
    // threads of their own, with many pairs, which it runs on several cores.
    model::DrawChoices drawing = choices;
    if (ran % 20 == 10) drawing.largeFrom = 512 * 1024;
    const model::Run run = drawer.Draw(drawing);
    if (!CarriedByACommandLine(run.command)) continue;
    const model::Outcome expected = model::Scrub(run);
    ++ran;
    const std::string text = run.text.size() > 4096
                                 ? model::CString(run.text.substr(0, 256)) + "... (" +
                                       std::to_string(run.text.size()) + " bytes)"
                                 : model::CString(run.text);
    SCOPED_TRACE("RawData.txt " + text + ", command string " + model::CString(run.command));
    WineProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), run.text);
    WineRunOptions options;
    options.withDisplay = false;
    ASSERT_EQ(folder.Run({run.command}, std::chrono::seconds(60), options), 0);
    if (expected.output)
      EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), *expected.output);
    else
      EXPECT_FALSE(Exists(folder.File("ModData.txt")));
    std::string status;
    for (const std::string& line : expected.status) status += line + "\r\n";
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), status);
    if (HasFailure()) return;
  }
  EXPECT_EQ(ran, 40);
}
