// A sample of the model's random runs through the real program, as a calling script starts it:
// RawData.txt written, the command string as its argument, no display, so that every box takes
// its default button. ModData.txt and ScrubSemaphore.txt must be the model's bytes; no
// ModData.txt where the model writes none. Windows-1252 runs in the C locale, UTF-8 runs in
// C.UTF-8. Several programs run at once, each in a folder of its own. Some runs are large, with
// many pairs, so that the program runs its pairs on several cores.
//   QUILLOMAR_MODEL_SEED          the first run's seed (printed; run i has seed + i)
//   QUILLOMAR_MODEL_PROGRAM_RUNS  how many runs (60 by default)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "tests/model/CaseReport.h"
#include "tests/model/KnownDifferences.h"
#include "tests/model/Model.h"
#include "tests/model/RandomRuns.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

struct Started {
  std::uint64_t seed;
  model::Run run;
  std::unique_ptr<ProgramFolder> folder;
  std::optional<ChildProcess> program;
};

constexpr std::size_t kAtOnce = 8;
constexpr std::uint64_t kLargeEvery = 20;
constexpr std::size_t kLargeFrom = 512 * 1024;

}  // namespace

TEST(ModelRun, TheProgramWritesWhatTheModelSays) {
  const std::uint64_t seed = FromEnvironment("QUILLOMAR_MODEL_SEED", std::random_device{}());
  const std::uint64_t runs = FromEnvironment("QUILLOMAR_MODEL_PROGRAM_RUNS", 60);
  std::printf("model runs of the program: seed %llu, %llu runs\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(runs));

  model::DrawChoices choices;
  choices.pages = {model::Page::Windows1252, model::Page::Utf8};
  choices.answers = false;  // nobody at the screen: every box takes its default button

  std::uint64_t next = seed;
  for (std::uint64_t done = 0; done < runs;) {
    std::vector<Started> batch;
    while (batch.size() < kAtOnce && done + batch.size() < runs) {
      const std::uint64_t runSeed = next++;
      // One run in twenty has a text past the size from which the program reads and writes its
      // files on threads of their own, and many pairs, which it cuts into runs on several cores.
      model::DrawChoices drawn = choices;
      if ((runSeed - seed) % kLargeEvery == 0) drawn.largeFrom = kLargeFrom;
      model::Run run = model::RunDrawer(runSeed).Draw(drawn);
      // The program reads its argument's bytes up to a NUL, and knows a few words of its own.
      const bool ownWord = run.command == "--help" || run.command == "-h" || run.command == "/?" ||
                           run.command == "--version";
      if (run.command.find('\0') != std::string::npos || ownWord ||
          model::KnownProgramFault(run, model::Scrub(run)))
        continue;
      Started started{runSeed, std::move(run), std::make_unique<ProgramFolder>(), std::nullopt};
      WriteFileBytes(started.folder->File("RawData.txt"), started.run.text);
      const char* locale = started.run.page == model::Page::Utf8 ? "C.UTF-8" : "C";
      started.program.emplace(started.folder->Start(started.run.command, {{"LC_ALL", locale}}));
      batch.push_back(std::move(started));
    }
    for (Started& s : batch) {
      ASSERT_EQ(s.program->Wait(std::chrono::seconds(30)), 0);
      // The program runs the built-in command string for an empty argument.
      model::Run asRead = s.run;
      asRead.command = model::CommandStringOf(s.run.command);
      const model::Outcome expected = model::Scrub(asRead);

      const std::string modData = s.folder->File("ModData.txt");
      model::ProgramOutcome program;
      if (std::filesystem::exists(modData)) program.output = ReadFileBytes(modData);
      program.status = ReadFileBytes(s.folder->File("ScrubSemaphore.txt"));
      EXPECT_TRUE(model::Agrees(program, expected))
          << "The program and the model disagree (QUILLOMAR_MODEL_SEED=" << s.seed
          << " QUILLOMAR_MODEL_PROGRAM_RUNS=1 repeats it):\n"
          << model::Describe(s.run, {model::ProgramWay::Entry::Program}, program, expected);
    }
    done += batch.size();
  }
}
