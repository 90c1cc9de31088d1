// The table of every failure a run can meet: its box, its status lines, what it does (RunErrors.h).
#include "scrub/RunErrors.h"

#include <stdexcept>

#include "scrub/StringsOps.h"

namespace scrub {

namespace {

// The status lines of a kind with no failure: every run that went well, and the one kind no step
// sets (the status file was never tested for being in use).
const std::vector<std::string_view> kSuccess = {"SUCCESS"};

// A command string that the system's code page could not carry whole: the character by its
// Unicode number, and the code page by its number. The box says the same as the status file.
const std::vector<std::string_view> kUncarried = {
    "The command string holds the character {}, which code page {} cannot carry.",
    "No text was processed. Write the command string with characters of that code page only;",
    "control codes such as ::VL, ::QD or ::124 stand for characters by name or number."};

std::vector<std::string_view> Joined(std::vector<std::string_view> First,
                                     const std::vector<std::string_view>& Then) {
  First.insert(First.end(), Then.begin(), Then.end());
  return First;
}

// The lines of both in-use failures of the output: the status file says the same of each.
const std::vector<std::string_view> kModFileInUse = {
    "ERROR", "The ModData.txt File is in use. ", "Click the Start button on ",
    "the CloseFile Script and ", "try again."};

const std::vector<ErrorRow>& Rows() {
  using C = Consequence;
  using R = Reported;
  static const std::vector<ErrorRow> rows = {
      {Error_Type::etNone, kSuccess, std::nullopt},
      {Error_Type::etModFileInUse, kModFileInUse,
       FailureBox{BoxButtons::AbortRetry,
                  {"         The ModData.txt file is in use",
                   "Click the Start button on the CloseFile script to close it",
                   "and then click the Retry button here to try again.",
                   "Otherwise, click Abort to cancel this program and then",
                   "click the Start button on the CloseFile script. Then try",
                   "running your script again."}},
       C::StopsOnAbort, R::WhenItStops},
      {Error_Type::etModFileStillInUse, kModFileInUse,
       FailureBox{BoxButtons::OK,
                  {"        The ModData.txt file is still in use",
                   "A new ModData.txt file will NOT be generated. One more",
                   "thing to try is to save your work in the Project and",
                   "then close the project and re-open it and try again."}},
       C::StopsTheRun},
      {Error_Type::etSemaFileInUse, kSuccess, std::nullopt},
      {Error_Type::etStartSrchFail, {"ERROR", "The search string {} could not be found"},
       FailureBox{BoxButtons::OKAbort,
                  {"The search string \"{}\" could not be found",
                   "A new ModData.txt file will be generated, however the",
                   "text processed will be from the start of the RawData file."}},
       C::StopsOnAbort},
      {Error_Type::etEndSrchFail, {"ERROR", "The search string {} could not be found"},
       FailureBox{BoxButtons::OK,
                  {"The search string \"{}\" could not be found",
                   "A new ModData.txt file will be generated, however",
                   "the text processed will be to the end of the RawData file."}}},
      {Error_Type::etTimesThruExceeded,
       {"ERROR", "Could not find {}. ", "Check the spelling and format of the entries in",
        "your parameters string."},
       FailureBox{BoxButtons::OKAbort,
                  {"ERROR: Could not find  {}", "Check the spelling and format of the entries in ",
                   "your parameters string."}},
       C::StopsOnAbort},
      {Error_Type::etPosBeyondEOF,
       {"ERROR", "The Start Position sent is beyond the end of the file "},
       FailureBox{BoxButtons::OK,
                  {"The Start Position sent is beyond the end of the file ",
                   "A new ModData.txt file will be generated, however the ",
                   "text processed will be from the start of the RawData file."}}},
      {Error_Type::etTooManyPairs,
       {"ERROR", "Too many entries in your parameters string.",
        "Only the first 100 entries are applied as replacement pairs",
        "and only the first 101 are read; the rest were not used."},
       std::nullopt, C::GoesOn, R::WhenNoOtherIs},
      // The application's own box shows the system's error: the failure has none of its own.
      {Error_Type::etRunFailed, {"ERROR", "{}"}, std::nullopt, C::StopsTheRun},
      {Error_Type::etUncarriedCharacter, Joined({"ERROR"}, kUncarried),
       FailureBox{BoxButtons::OK, kUncarried}, C::StopsTheRun},
  };
  return rows;
}

// The lines with each "{}" replaced by the next value, counted over all the lines; a "{}" past
// the last value stays empty.
std::vector<std::string> WithValues(const std::vector<std::string_view>& Lines,
                                    const FailureValues& Values) {
  std::vector<std::string> texts;
  std::size_t next = 0;
  for (std::string_view line : Lines) {
    std::string text;
    std::size_t at;
    while ((at = line.find("{}")) != std::string_view::npos) {
      text += line.substr(0, at);
      if (next < Values.size()) text += Values[next++];
      line.remove_prefix(at + 2);
    }
    texts.push_back(text + std::string(line));
  }
  return texts;
}

}  // namespace

const ErrorRow& RowOf(Error_Type Kind) {
  for (const ErrorRow& row : Rows())
    if (row.Kind == Kind) return row;
  throw std::logic_error("an error kind without a row");
}

std::string BoxText(const FailureBox& Box, const FailureValues& Values) {
  const std::vector<std::string> lines = WithValues(Box.Lines, Values);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += StringsOps::cNL;
    text += lines[i];
  }
  return text;
}

std::vector<std::string> StatusLines(Error_Type Kind, const FailureValues& Values) {
  return WithValues(RowOf(Kind).Status, Values);
}

}  // namespace scrub
