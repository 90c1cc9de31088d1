// The pass over the text: the command string read first, then the window cut from the text as
// read from its file, the pairs applied in table order, the output written through the same
// line-break rule, and the status named by the last failure met.
#include "tests/model/Model.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "tests/model/Characters.h"
#include "tests/model/CommandString.h"
#include "tests/model/Replace.h"
#include "tests/model/RunState.h"

namespace model {

namespace {

// What a run without an argument uses.
constexpr std::string_view kBuiltInCommand =
    "::LF=::SP|::CR=::SP|::RP=::SP|::LP=::SP|::LB=::SP|::RB=::SP|::DUS=::SP|"
    "::RCS=False|::STT=Some Text|::ENT=Some End Text|E=e|::SL::QD=::SP|::QD=::SP";

bool HasButton(Buttons buttons, Button button) {
  switch (buttons) {
    case Buttons::Ok: return button == Button::Ok;
    case Buttons::OkAbort: return button == Button::Ok || button == Button::Abort;
    case Buttons::AbortRetry: return button == Button::Abort || button == Button::Retry;
  }
  return false;
}

// The 1-based place of the first occurrence of needle in text at or after from, 0 for none:
// bytes compared exactly.
std::int64_t Find(const std::string& text, const std::string& needle, std::int64_t from) {
  assert(from >= 1 && !needle.empty());
  if (from > static_cast<std::int64_t>(text.size())) return 0;
  const std::size_t at = text.find(needle, static_cast<std::size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::string NotFoundLine(const std::string& searched) {
  return "The search string \"" + searched + "\" could not be found";
}

// The part of the text that the options choose. Sets the window's failures and asks their boxes.
std::string CutWindow(RunState& state, const std::string& text) {
  if (text.empty() || state.stopped) return "";
  // Positions in 64 bits: a 32-bit option plus a length is taken as the number it is, never
  // wrapped (a choice of the model; such windows are the whole text either way).
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t count = state.count;
  std::int64_t start = state.startPos;

  if (!state.startText.empty() && start < 1) {
    if (state.startTextWithCase) {
      start = Find(text, state.startText, 1);
    } else {
      state.startText = AsciiLower(state.startText);
      start = Find(AsciiLower(text), state.startText, 1);
    }
    if (start == 0) {
      state.failure = Failure::StartTextNotFound;
      const Button answer =
          state.Ask(Buttons::OkAbort, NotFoundLine(state.startText) + "\r\n" +
                                          "A new ModData.txt file will be generated, however the\r\n" +
                                          "text processed will be from the start of the RawData file.");
      if (answer == Button::Abort) state.stopped = true;
    }
  }

  if (!state.endText.empty() && state.count < 1 && !state.stopped) {
    // The search begins the end text's length past the start, at the first character at the
    // earliest.
    const std::int64_t from = std::max<std::int64_t>(1, static_cast<std::int64_t>(state.endText.size()) + start);
    std::int64_t endPos;
    if (state.endTextWithCase) {
      endPos = Find(text, state.endText, from);
    } else {
      state.endText = AsciiLower(state.endText);
      endPos = Find(AsciiLower(text), state.endText, from);
    }
    if (endPos > 0 && endPos > start) {
      count = static_cast<std::int64_t>(state.endText.size()) + endPos - start;
    } else {
      count = length - start + 1;
      state.failure = Failure::EndTextNotFound;
      state.Ask(Buttons::Ok, NotFoundLine(state.endText) + "\r\n" +
                                 "A new ModData.txt file will be generated, however\r\n" +
                                 "the text processed will be to the end of the RawData file.");
    }
  }

  if (length < state.startPos && !state.stopped) {
    state.failure = Failure::StartBeyondEnd;
    count = 0;
    state.Ask(Buttons::Ok, "The Start Position sent is beyond the end of the file \r\n"
                           "A new ModData.txt file will be generated, however the \r\n"
                           "text processed will be from the start of the RawData file.");
  }

  if (state.stopped) return "";
  if (count < 1) return text;
  const std::int64_t first = std::max<std::int64_t>(start, 1);
  assert(first <= length);
  return text.substr(static_cast<std::size_t>(first - 1),
                     static_cast<std::size_t>(std::min(count, length - first + 1)));
}

std::vector<std::string> StatusLines(const RunState& state) {
  switch (state.failure) {
    case Failure::None:
      return {"SUCCESS"};
    case Failure::StartTextNotFound:
      return {"ERROR", "The search string " + state.startText + " could not be found"};
    case Failure::EndTextNotFound:
      return {"ERROR", "The search string " + state.endText + " could not be found"};
    case Failure::CodeNotResolved:
      return {"ERROR", "Could not find " + state.unresolvedCode + ". ",
              "Check the spelling and format of the entries in", "your parameters string."};
    case Failure::StartBeyondEnd:
      return {"ERROR", "The Start Position sent is beyond the end of the file "};
    case Failure::TooManyEntries:
      return {"ERROR", "Too many entries in your parameters string.",
              "Only the first 100 entries are applied as replacement pairs",
              "and only the first 101 are read; the rest were not used."};
    case Failure::NotAnInteger:
      return {"ERROR", state.failureMessage};
  }
  return {};
}

}  // namespace

Button DefaultButton(Buttons buttons) {
  return buttons == Buttons::AbortRetry ? Button::Retry : Button::Ok;
}

Button RunState::Ask(Buttons buttons, std::string text) {
  if (!boxesOn) return DefaultButton(buttons);
  Button answer = DefaultButton(buttons);
  if (answersUsed < run.answers.size()) {
    const Button given = run.answers[answersUsed++];
    if (HasButton(buttons, given)) answer = given;
  }
  boxes.push_back({buttons, std::move(text), answer});
  return answer;
}

std::string FileText(std::string_view bytes) {
  const std::string_view read = bytes.substr(0, bytes.find('\0'));
  std::string text;
  std::size_t at = 0;
  while (at < read.size()) {
    std::size_t lineEnd = at;
    while (lineEnd < read.size() && read[lineEnd] != '\r' && read[lineEnd] != '\n') ++lineEnd;
    text.append(read.substr(at, lineEnd - at)).append("\r\n");
    at = lineEnd;
    if (at < read.size()) at += read.substr(at, 2) == "\r\n" ? 2 : 1;
  }
  return text;
}

std::string CommandStringOf(const std::optional<std::string>& argument) {
  return argument && !argument->empty() ? *argument : std::string(kBuiltInCommand);
}

Outcome Scrub(const Run& run) {
  RunState state(run);
  // The exact letters anywhere in the command string switch the boxes off before it is read.
  state.boxesOn = run.command.find("::SOE=F") == std::string::npos;

  try {
    ReadCommandString(state);
  } catch (const NotAnInteger& failed) {
    state.failure = Failure::NotAnInteger;
    // The value as written, but a CR or LF in it becomes a space: the status is made of lines.
    std::string value = failed.value;
    for (char& c : value)
      if (c == '\r' || c == '\n') c = ' ';
    state.failureMessage = "'" + value + "' is not a valid integer value";
    state.stopped = true;
    // The run ends here as at an error of the system: the box that tells it is the caller's, shown
    // after the scrub has ended, and no box of the scrub's own (a choice of the model).
    return {std::nullopt, StatusLines(state), state.boxes};
  }
  if (state.stopped) return {std::nullopt, StatusLines(state), state.boxes};

  std::string window = CutWindow(state, FileText(run.text));
  for (std::size_t i = 0; i < kApplied; ++i) {
    const Pair& pair = state.pairs[i];
    if (!pair.left.empty())
      window = ReplaceAll(run.page, state.replaceWithCase, window, pair.left, pair.right);
  }
  std::optional<std::string> output;
  if (!state.stopped) output = FileText(window);
  return {output, StatusLines(state), state.boxes};
}

}  // namespace model
