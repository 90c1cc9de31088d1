// The program's scrub against the model, which shares none of its code: fixed runs whose bytes
// are known, then random runs drawn by RandomRuns.h through the scrub function (the text whole
// and streamed, in pieces of many sizes) and through the library where the build has it. A run on which the two
// disagree is made small and printed, with both results, so that it can be repeated.
//   QUILLOMAR_MODEL_SEED  the first run's seed (printed; run i has seed + i)
//   QUILLOMAR_MODEL_RUNS  how many random runs (20000 by default)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/model/CaseReport.h"
#include "tests/model/KnownDifferences.h"
#if QUILLOMAR_MODEL_WITH_LIBRARY
#include "tests/model/LibrarySide.h"
#endif
#include "tests/model/Model.h"
#include "tests/model/ProgramSide.h"
#include "tests/model/RandomRuns.h"
#include "tests/support/EarlyWindowEnds.h"

#ifndef QUILLOMAR_MODEL_WITH_LIBRARY
#define QUILLOMAR_MODEL_WITH_LIBRARY 0
#endif

namespace model {
namespace {

std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

const std::vector<std::size_t>& PieceSizes() {
  static const std::vector<std::size_t> sizes = {0, 1, 2, 3, 7, 65536};
  return sizes;
}

TEST(ModelDifferential, WindowsThatEndBeforeTheTextKeepTheirBytes) {
  for (const EarlyWindowEnd& c : EarlyWindowEnds()) {
    SCOPED_TRACE(CString(c.raw) + " with " + CString(c.command));
    const model::Run run{c.command, c.raw, Page::Windows1252, {}};
    const Outcome expected{c.output, {"SUCCESS"}, {}};
    EXPECT_EQ(Scrub(run), expected);
    for (ProgramWay::Entry entry : {ProgramWay::Entry::Whole, ProgramWay::Entry::Streamed})
      for (std::size_t pieceSize : PieceSizes()) {
        const ProgramWay way{entry, pieceSize};
        const ProgramOutcome program = RunScrub(run, way);
        EXPECT_TRUE(Agrees(program, expected)) << Describe(run, way, program, expected);
      }
#if QUILLOMAR_MODEL_WITH_LIBRARY
    const ProgramOutcome library = RunLibrary(run);
    EXPECT_TRUE(Agrees(library, expected))
        << Describe(run, {ProgramWay::Entry::Library}, library, expected);
#endif
  }
}

// Runs on which the model found the program wrong, with what both now give.
TEST(ModelDifferential, RunsTheModelFoundWrong) {
  struct Found {
    model::Run run;
    Outcome expected;
  };
  const std::vector<Found> found = {
      // Big5 without case: bytes of no character (0x81, 0xFF) are not the same letter.
      {{"::RCS=F|\xFF=X", "\x81", Page::Big5, {}}, {"\x81\r\n", {"SUCCESS"}, {}}},
      {{"::RCS=F|\xFF" "a=X", "\x81" "A\xFF" "A", Page::Big5, {}},
       {"\x81" "AX\r\n", {"SUCCESS"}, {}}},
      // A number that cannot be read is named on one line of the status.
      {{"::CNT=a\nb", "x", Page::Windows1252, {}},
       {std::nullopt, {"ERROR", "'a b' is not a valid integer value"}, {}}},
  };
  for (const Found& c : found) {
    SCOPED_TRACE(CString(c.run.text) + " with " + CString(c.run.command));
    EXPECT_EQ(Scrub(c.run), c.expected);
    for (std::size_t pieceSize : PieceSizes()) {
      const ProgramWay way{ProgramWay::Entry::Streamed, pieceSize};
      const ProgramOutcome program = RunScrub(c.run, way);
      EXPECT_TRUE(Agrees(program, c.expected)) << Describe(c.run, way, program, c.expected);
    }
  }
}

// One way of running a drawn run, chosen from its own seed: a good share through the library
// where its code page allows, the rest through the scrub function in pieces of any size.
ProgramWay ChooseWay(const Run& run, std::mt19937_64& random) {
  const bool libraryCan =
      QUILLOMAR_MODEL_WITH_LIBRARY && run.page != Page::Big5 && run.answers.empty();
  if (libraryCan && random() % 2 == 0) return {ProgramWay::Entry::Library};
  const ProgramWay::Entry entry =
      random() % 2 == 0 ? ProgramWay::Entry::Whole : ProgramWay::Entry::Streamed;
  return {entry, PieceSizes()[random() % PieceSizes().size()]};
}

ProgramOutcome RunProgram(const Run& run, const ProgramWay& way) {
#if QUILLOMAR_MODEL_WITH_LIBRARY
  if (way.entry == ProgramWay::Entry::Library) return RunLibrary(run);
#endif
  return RunScrub(run, way);
}

TEST(ModelDifferential, RandomRunsAgreeWithTheModel) {
  const std::uint64_t seed = FromEnvironment("QUILLOMAR_MODEL_SEED", std::random_device{}());
  const std::uint64_t runs = FromEnvironment("QUILLOMAR_MODEL_RUNS", 20000);
  std::printf("model differential: seed %llu, %llu runs (QUILLOMAR_MODEL_SEED, QUILLOMAR_MODEL_RUNS)\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(runs));
  const auto started = std::chrono::steady_clock::now();

  std::uint64_t compared = 0, excluded = 0, failures = 0;
  for (std::uint64_t i = 0; i < runs && failures < 3; ++i) {
    RunDrawer drawer(seed + i);
    std::mt19937_64 wayChoice(seed + i);
    DrawChoices choices;
    if (wayChoice() % 3 == 0) {
      // Runs the library can take too: its code pages, no answers.
      choices.pages = {Page::Windows1252, Page::Utf8};
      choices.answers = false;
    }
    const model::Run run = drawer.Draw(choices);
    const ProgramWay way = ChooseWay(run, wayChoice);
    const Outcome expected = Scrub(run);
    if (KnownProgramFault(run, expected)) {
      ++excluded;
      continue;
    }
    ++compared;
    const ProgramOutcome program = RunProgram(run, way);
    if (Agrees(program, expected)) continue;

    ++failures;
    const model::Run small = Shrink(run, [&way](const model::Run& r) {
      if (way.entry == ProgramWay::Entry::Library && (r.page == Page::Big5 || !r.answers.empty()))
        return false;
      const Outcome modelled = Scrub(r);
      return !KnownProgramFault(r, modelled) && !Agrees(RunProgram(r, way), modelled);
    });
    ADD_FAILURE() << "The program and the model disagree on run " << i << " (QUILLOMAR_MODEL_SEED="
                  << seed + i << " QUILLOMAR_MODEL_RUNS=1 repeats it); made small:\n"
                  << Describe(small, way, RunProgram(small, way), Scrub(small)) << "as drawn:\n"
                  << Describe(run, way, program, expected);
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("model differential: %llu runs compared, %llu left out as known faults, %.2f s\n",
              static_cast<unsigned long long>(compared), static_cast<unsigned long long>(excluded),
              seconds);
}

// Texts past the size from which the program's files are read and written on threads of their
// own, with many pairs: the program cuts the pairs into runs, each on a core of its own, and
// the bytes must be those of the pairs applied one after another. Fewer runs than the others,
// as each is some hundred kilobytes through the model.
//   QUILLOMAR_MODEL_LARGE_RUNS  how many (20 by default)
TEST(ModelDifferential, LargeRunsOnSeveralCoresAgreeWithTheModel) {
  const std::uint64_t seed = FromEnvironment("QUILLOMAR_MODEL_SEED", std::random_device{}());
  const std::uint64_t runs = FromEnvironment("QUILLOMAR_MODEL_LARGE_RUNS", 20);
  std::printf("model differential on large texts: seed %llu, %llu runs\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(runs));
  const auto started = std::chrono::steady_clock::now();
  DrawChoices choices;
  choices.largeFrom = 512 * 1024;
  int failures = 0;
  for (std::uint64_t i = 0; i < runs && failures < 3; ++i) {
    const model::Run run = RunDrawer(seed + i).Draw(choices);
    const Outcome expected = Scrub(run);
    if (KnownProgramFault(run, expected)) continue;
    // Pieces of many sizes, but none as small as a test build's own: a run on threads pays for
    // each hand-over.
    static constexpr std::size_t kLargePieces[] = {1000, 4096, 65536};
    const ProgramWay way{ProgramWay::Entry::Streamed, kLargePieces[(seed + i) % 3], true};
    const ProgramOutcome program = RunScrub(run, way);
    if (Agrees(program, expected)) continue;
    // Not made small: a text cut below the threshold no longer takes the threads.
    ++failures;
    ADD_FAILURE() << "The program and the model disagree (QUILLOMAR_MODEL_SEED=" << seed + i
                  << " QUILLOMAR_MODEL_LARGE_RUNS=1 repeats it):\n"
                  << Describe(run, way, program, expected);
  }
  std::printf("model differential on large texts: %.2f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Short drawn runs given to the scrub in pieces of every size from one byte to past the text's
// end, so that start and end texts, the window's edges and the line breaks straddle every cut.
TEST(ModelDifferential, ShortRunsAgreeAtEveryPieceSize) {
  const std::uint64_t seed = FromEnvironment("QUILLOMAR_MODEL_SEED", std::random_device{}());
  std::printf("model differential at every piece size: seed %llu\n",
              static_cast<unsigned long long>(seed));
  int failures = 0;
  for (std::uint64_t i = 0; i < 1500 && failures < 3; ++i) {
    const model::Run run = RunDrawer(seed + i).Draw({});
    if (run.text.size() > 48) continue;
    const Outcome expected = Scrub(run);
    for (std::size_t piece = 1; piece <= run.text.size() + 1; ++piece) {
      const ProgramWay way{ProgramWay::Entry::Streamed, piece};
      const ProgramOutcome program = RunScrub(run, way);
      if (Agrees(program, expected)) continue;
      ++failures;
      ADD_FAILURE() << "The program and the model disagree (QUILLOMAR_MODEL_SEED=" << seed + i
                    << "):\n"
                    << Describe(run, way, program, expected);
      break;
    }
  }
}

}  // namespace
}  // namespace model
