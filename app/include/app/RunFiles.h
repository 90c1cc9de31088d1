// The run's own files: where they are, the debug trace written at start-up, and the status
// report, whose room is taken at start-up and which is written at the end.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

#include "platform/FileRoutines.h"
#include "platform/TextFile.h"
#include "scrub/CommandString.h"
#include "scrub/RunData.h"

namespace app {

// Where the run's files are, and the command string it was started with.
struct RunFiles {
  std::string ProgFilePath;  // the program folder, ending with a path separator
  // With the options the run starts with, worked out once: the form takes them for its start-up
  // and hands the same value to the scrub.
  scrub::CommandString CommStr;
  // A character of the command string that the system's code page cannot carry ("?" stands in
  // its place in CommStr): the run must not use that text.
  std::optional<platform::UncarriedCharacter> CommStrUncarried;
  std::string DebugFile, InFile, OutFile, SemaFile;
};

// Writes the trace and the status report of the run whose files Files names.
class RunReports {
 public:
  explicit RunReports(const RunFiles& Files) : files_(Files) {}

  // Raises when the status file may not be replaced, so that the run writes nothing else. Then
  // takes the status report's room before the run writes anything, so that a disk that fills
  // during the run still gets its report.
  void ReserveStatusRoom();
  void WriteDebugTrace();
  // Replaces the status file with the status's lines in one step.
  void WriteStatusReport(const scrub::RunStatus& Status);

 private:
  const RunFiles& files_;
  platform::TTextFile debugFile_;
  platform::TTextFile semaphoreFile_;
};

// What a person reads of an error that stopped the run; Pairs, the run's pair table as far as
// it was read, names the pair that grows the text most when memory ran out.
std::string FailureText(const std::exception& E, const RunFiles& Files,
                        const scrub::PairTable& Pairs);

}  // namespace app
