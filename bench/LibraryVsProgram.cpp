// What a caller with many small texts (a macro scrubbing a sheet cell by cell) pays per text:
// the same small scrubs through libquillomar in process and through the program, as a calling
// script runs it (RawData.txt written, the program started and waited for, ModData.txt and
// ScrubSemaphore.txt read). A run of the program costs a process start and its 250 ms start
// wait, so only a sample of the scrubs goes through it; its per-call figure projects the rest.
// Both ways must give the same status and output bytes for the sample: a difference is printed
// and the exit code is 1. Figures only: nothing here fails on a time.
//
//   cmake --preset linux && cmake --build build -j2
//   build/bench/quillomar_library_vs_program [--scrubs 10000] [--program-runs 100] [--seed 1]
//                                            [--program PATH]
//
// --program defaults to the program of the same build. The program runs without a display in
// the C locale; the library is asked for the same code page, Windows-1252.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProgramInFolder.h"
#include "SmallScrubs.h"
#include "quillomar.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr unsigned kWindows1252 = 1252;
constexpr auto kProgramRunLimit = std::chrono::seconds(60);

struct Settings {
  std::size_t Scrubs = 10000;
  std::size_t ProgramRuns = 100;
  std::uint32_t Seed = 1;
  std::filesystem::path Program = QUILLOMAR_PROGRAM;
};

struct LibraryOutcome {
  std::string Status;
  std::optional<std::string> Output;
};

[[noreturn]] void Usage(const std::string& Problem) {
  std::fprintf(stderr,
               "%s\nusage: quillomar_library_vs_program [--scrubs N] [--program-runs N] "
               "[--seed S] [--program PATH]\n",
               Problem.c_str());
  std::exit(2);
}

unsigned long WholeNumber(const std::string& Option, const char* Value, unsigned long Max) {
  if (!Value) Usage(Option + " needs a value");
  char* end = nullptr;
  errno = 0;
  const unsigned long number = std::strtoul(Value, &end, 10);
  if (*Value == '\0' || *Value == '-' || *end != '\0' || errno == ERANGE || number > Max)
    Usage(Option + ": '" + Value + "' is not a whole number from 0 to " + std::to_string(Max));
  return number;
}

Settings ReadSettings(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option == "--scrubs") {
      settings.Scrubs = WholeNumber(option, value, 10'000'000);
    } else if (option == "--program-runs") {
      settings.ProgramRuns = WholeNumber(option, value, 100'000);
    } else if (option == "--seed") {
      settings.Seed = static_cast<std::uint32_t>(WholeNumber(option, value, 0xFFFFFFFFul));
    } else if (option == "--program") {
      if (!value) Usage(option + " needs a value");
      settings.Program = value;
    } else if (option == "--help" || option == "-h") {
      Usage("Scrubs small texts through libquillomar and through the program and prints both costs.");
    } else {
      Usage("unknown option '" + option + "'");
    }
    ++i;
  }
  if (settings.Scrubs == 0) Usage("--scrubs: at least one scrub is needed");
  if (settings.ProgramRuns > settings.Scrubs)
    Usage("--program-runs: the sample is taken from the scrubs, so it cannot pass --scrubs (" +
          std::to_string(settings.Scrubs) + ")");
  return settings;
}

LibraryOutcome ScrubThroughLibrary(const SmallScrub& Scrub) {
  quillomar_result* raw = nullptr;
  const int code = quillomar_scrub(Scrub.Command.c_str(), Scrub.Text.data(), Scrub.Text.size(),
                                   kWindows1252, &raw);
  std::unique_ptr<quillomar_result, decltype(&quillomar_free)> result(raw, quillomar_free);
  if (!result) throw std::runtime_error("quillomar_scrub gave no result (code " + std::to_string(code) + ")");
  LibraryOutcome outcome{std::string(result->status, result->status_length), std::nullopt};
  if (result->output) outcome.Output = std::string(result->output, result->output_length);
  return outcome;
}

// Bytes as C would write them, so that a difference of line ends or of an invisible byte shows.
std::string Visible(const std::optional<std::string>& Bytes) {
  if (!Bytes) return "(none)";
  std::string shown = "\"";
  for (const unsigned char c : *Bytes) {
    char escaped[8];
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (c == '"' || c == '\\') shown += std::string("\\") + static_cast<char>(c);
    else if (c < 0x20 || c >= 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    } else shown += static_cast<char>(c);
  }
  return shown + "\"";
}

void ReportMismatch(std::size_t Index, const SmallScrub& Scrub, const LibraryOutcome& Library,
                    const ProgramOutcome& Program) {
  std::fprintf(stderr,
               "\n*** MISMATCH in scrub %zu: the library and the program disagree ***\n"
               "  command          %s\n  text             %s\n"
               "  library status   %s\n  program status   %s\n"
               "  library output   %s\n  program output   %s\n",
               Index + 1, Scrub.Command.c_str(), Visible(Scrub.Text).c_str(),
               Visible(Library.Status).c_str(), Visible(Program.Status).c_str(),
               Visible(Library.Output).c_str(), Visible(Program.Output).c_str());
}

std::string Duration(double Seconds) {
  char text[64];
  if (Seconds < 1e-3) std::snprintf(text, sizeof text, "%.1f us", Seconds * 1e6);
  else if (Seconds < 1) std::snprintf(text, sizeof text, "%.1f ms", Seconds * 1e3);
  else if (Seconds < 120) std::snprintf(text, sizeof text, "%.2f s", Seconds);
  else std::snprintf(text, sizeof text, "%.0f s (%.1f min)", Seconds, Seconds / 60);
  return text;
}

int Main(const Settings& settings) {
  if (settings.ProgramRuns > 0 && !std::filesystem::is_regular_file(settings.Program))
    throw std::runtime_error("there is no program at " + settings.Program.string() +
                             ": build it, or name one with --program");
  const std::vector<SmallScrub> scrubs = MakeSmallScrubs(settings.Scrubs, settings.Seed);

  // The library first, all of the scrubs on one thread; the sample's results are kept to be
  // compared with the program's.
  std::vector<LibraryOutcome> sample;
  sample.reserve(settings.ProgramRuns);
  std::size_t libraryErrors = 0;
  const auto libraryStart = Clock::now();
  for (std::size_t i = 0; i < scrubs.size(); ++i) {
    LibraryOutcome outcome = ScrubThroughLibrary(scrubs[i]);
    if (outcome.Status.rfind("SUCCESS", 0) != 0) ++libraryErrors;
    if (i < settings.ProgramRuns) sample.push_back(std::move(outcome));
  }
  const double libraryTotal = Seconds(Clock::now() - libraryStart).count();
  const double libraryPerCall = libraryTotal / static_cast<double>(scrubs.size());

  std::vector<double> programTimes;
  std::size_t mismatches = 0;
  std::size_t sampleErrors = 0;
  for (const LibraryOutcome& outcome : sample)
    if (outcome.Status.rfind("SUCCESS", 0) != 0) ++sampleErrors;
  if (settings.ProgramRuns > 0) {
    ProgramInFolder program(settings.Program);
    for (std::size_t i = 0; i < settings.ProgramRuns; ++i) {
      const auto start = Clock::now();
      const ProgramOutcome outcome = program.Run(scrubs[i].Command, scrubs[i].Text, kProgramRunLimit);
      programTimes.push_back(Seconds(Clock::now() - start).count());
      if (outcome.Status != sample[i].Status || outcome.Output != sample[i].Output) {
        ReportMismatch(i, scrubs[i], sample[i], outcome);
        ++mismatches;
      }
    }
  }

  std::printf("small scrubs        %zu (seed %u; %zu of them end in ERROR, as a script meets it)\n",
              scrubs.size(), settings.Seed, libraryErrors);
  std::printf("library             %zu scrubs in %s: %s per call, %.0f calls per second\n",
              scrubs.size(), Duration(libraryTotal).c_str(), Duration(libraryPerCall).c_str(),
              1 / libraryPerCall);
  if (programTimes.empty()) {
    std::printf("program             not run (--program-runs 0)\n");
    return 0;
  }
  double programTotal = 0;
  for (const double t : programTimes) programTotal += t;
  const double programPerCall = programTotal / static_cast<double>(programTimes.size());
  std::vector<double> sorted = programTimes;
  std::sort(sorted.begin(), sorted.end());
  std::printf("program             %zu runs in %s: %s per call (fastest %s, median %s, slowest %s)\n",
              programTimes.size(), Duration(programTotal).c_str(), Duration(programPerCall).c_str(),
              Duration(sorted.front()).c_str(), Duration(sorted[sorted.size() / 2]).c_str(),
              Duration(sorted.back()).c_str());
  std::printf("ratio               a program run costs %.0f library calls\n",
              programPerCall / libraryPerCall);
  std::printf("projected           %zu scrubs through the program: %s (through the library: %s)\n",
              scrubs.size(), Duration(programPerCall * static_cast<double>(scrubs.size())).c_str(),
              Duration(libraryTotal).c_str());
  if (mismatches) {
    std::printf("agreement           %zu of %zu sample scrubs DIFFER between library and program\n",
                mismatches, programTimes.size());
    return 1;
  }
  std::printf("agreement           all %zu sample scrubs (%zu of them ERROR) give the same status "
              "and output bytes\n",
              programTimes.size(), sampleErrors);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = ReadSettings(argc, argv);
  try {
    return Main(settings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillomar_library_vs_program: %s\n", e.what());
    return 1;
  }
}
