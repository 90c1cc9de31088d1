// The program's side of a comparison with the model: a drawn run given to the program's scrub,
// and what came out, in the terms the model uses.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/model/Model.h"

namespace platform {
class CodePage;
}

namespace model {

// What a run left: the output file's bytes (none when it wrote none), the status file's bytes,
// and the boxes, where the way of running it lets them be seen.
struct ProgramOutcome {
  std::optional<std::string> output;
  std::string status;
  std::optional<std::vector<Box>> boxes;
};

// How the program was given the run.
struct ProgramWay {
  enum class Entry { Whole, Streamed, Library, Program } entry = Entry::Whole;
  std::size_t pieceSize = 0;  // 0: the program's own
  // Streamed as the program's own files are: read ahead, written behind and, for a large text,
  // the pairs on several cores.
  bool filesOnThreads = false;
};

const platform::CodePage& ProgramPage(Page page);

// The scrub function, the text given whole or streamed (as a caller's reader, which does not tell
// its size); every box answered as the run says.
ProgramOutcome RunScrub(const Run& run, const ProgramWay& way);

// The status file's bytes for the model's lines: each line ended by CR LF.
std::string StatusBytes(const std::vector<std::string>& lines);

// True when the program's outcome is the model's.
bool Agrees(const ProgramOutcome& program, const Outcome& expected);

}  // namespace model
