// The run's own files: the debug trace written at start-up and the status report at the end.
#include "app/RunFiles.h"

#include <new>
#include <stdexcept>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "scrub/Scrub.h"

using namespace platform;
using namespace scrub;

namespace app {

namespace {

// The report's room: its fixed lines, and what they can quote of the run, a text of the command
// string or a message naming a file of the program folder.
std::size_t StatusRoom(const RunFiles& Files) {
  return 4096 + Files.CommStr.Text().size() + 4 * Files.ProgFilePath.size();
}

// The room of a report that quotes little of the run: within the smallest block a disk gives a
// file, so that the last free block still takes it.
constexpr std::size_t kShortStatusRoom = 512;

}  // namespace

void RunReports::ReserveStatusRoom() {
  // A status file that no run may replace (read-only, or a folder in its place) stops the run
  // before it writes anything: an output beside the last run's status would be taken for this
  // run's with that status. The error escapes to the run's end, which tells it on standard error.
  CheckReplaceable(files_.SemaFile);
  semaphoreFile_.AssignFile(files_.SemaFile);
  try {
    semaphoreFile_.Reserve(StatusRoom(files_));
    return;
  } catch (const EInOutError&) {
  }
  try {
    // Less free space than the longest report needs: room for the usual one, which a report
    // written whole never exceeds unless it quotes a long text of the run.
    semaphoreFile_.Reserve(kShortStatusRoom);
  } catch (const EInOutError&) {
    // No room even now, or no file can stand there: the report tries again at its end, and
    // tells what is wrong.
  }
}

void RunReports::WriteDebugTrace() {
  debugFile_.AssignFile(files_.DebugFile);
  debugFile_.Rewrite();
  debugFile_.WriteLn(ShownPath(files_.ProgFilePath));
  debugFile_.WriteLn("");  // the web page's name: a run has none
  debugFile_.WriteLn(files_.CommStr.Text());
  debugFile_.CloseFile();
}

void RunReports::WriteStatusReport(const RunStatus& Status) {
  // The report replaces the status file in one step, so a script that polls for the file never
  // reads it empty or half written.
  semaphoreFile_.AssignFile(files_.SemaFile);  // its room was taken at start-up
  semaphoreFile_.Rewrite();
  for (const std::string& line : Status.Lines()) semaphoreFile_.WriteLn(line);
  try {
    semaphoreFile_.CloseFile();
  } catch (const EInOutError&) {
    // No room for a new file, most likely a full disk: the report's few bytes still fit over
    // the old report's own. Only if that fails too does the caller learn nothing from the file.
    WriteFileInPlace(files_.SemaFile, semaphoreFile_.Text());
  }
}

namespace {

// The pair whose replacement is the most times as long as its search text, where one is at
// least twice as long: what a run short of memory has most likely made too much of.
const Str_Pair* MostGrowingPair(const PairTable& Pairs) {
  const Str_Pair* most = nullptr;
  for (const Str_Pair& pair : Pairs) {
    if (pair.pLeftStr.empty() || pair.pRightStr.size() < 2 * pair.pLeftStr.size()) continue;
    // a/b > c/d without division: a*d > c*b.
    if (!most || pair.pRightStr.size() * most->pLeftStr.size() >
                     most->pRightStr.size() * pair.pLeftStr.size())
      most = &pair;
  }
  return most;
}

// A search text as the report names it: on one line, and not longer than a line of it.
std::string Named(const std::string& text) {
  constexpr std::size_t kShown = 24;
  std::string shown = OneLine(text.substr(0, kShown));
  return text.size() > kShown ? shown + "..." : shown;
}

}  // namespace

std::string FailureText(const std::exception& E, const RunFiles& Files, const PairTable& Pairs) {
  if (dynamic_cast<const std::bad_alloc*>(&E) || dynamic_cast<const std::length_error*>(&E)) {
    // The text is read and written in pieces, so its size is not what took the memory; a pair
    // that makes many bytes of each one it replaces may be.
    const std::optional<std::uint64_t> size = FileSize(Files.InFile);
    std::string text = "There was not enough memory to scrub \"" + ShownPath(Files.InFile) + "\"" +
                       (size ? " (" + std::to_string(*size) + " bytes)" : std::string());
    if (const Str_Pair* pair = MostGrowingPair(Pairs))
      return text + ": the pair \"" + Named(pair->pLeftStr) + "\" makes " +
             std::to_string(pair->pRightStr.size()) + " bytes of every " +
             std::to_string(pair->pLeftStr.size()) +
             ". Shorten its replacement or free memory, then try again.";
    return text + ". Free memory, then try again.";
  }
  return OneLine(E.what());
}

}  // namespace app
