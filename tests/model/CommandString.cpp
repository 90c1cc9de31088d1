#include "tests/model/CommandString.h"

#include <cassert>
#include <optional>

#include "tests/model/Characters.h"
#include "tests/model/Integers.h"
#include "tests/model/Replace.h"

namespace model {

namespace {

constexpr int kMaxUnchangedPasses = 6;  // the seventh pass that changes nothing stops the side

// Code letters are read in either case, ASCII only; a letter missing at the end reads as 0.
char LetterAt(std::string_view code, std::size_t i) {
  if (i >= code.size()) return 0;
  const char c = code[i];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

bool BeginsWithF(std::string_view s) { return !s.empty() && (s[0] == 'F' || s[0] == 'f'); }

std::int64_t IntegerOf(const std::string& text) {
  if (text.empty()) return 0;
  const std::optional<std::int32_t> value = ReadInteger(text);
  if (!value) throw NotAnInteger{text};
  return *value;
}

// What one side's working string needs to know of its pair and records for it.
struct SideContext {
  const std::string& rightAsStored;  // the option values come from here, still unexpanded
  bool setsStartText = false;
  bool setsEndText = false;
};

// One pass: acts on the code that follows the first "::" of work.
void ActOnFirstCode(RunState& state, SideContext& side, std::string& work) {
  const std::size_t at = work.find("::");
  assert(at != std::string::npos);
  const std::string code = work.substr(at + 2);
  const std::string& value = side.rightAsStored;
  auto replace = [&](const std::string& token, const std::string& by) {
    work = ReplaceAll(state.run.page, true, work, token, by);
  };

  if (!code.empty() && code[0] >= '0' && code[0] <= '9') {
    std::size_t digits = 0;
    while (digits < code.size() && code[digits] >= '0' && code[digits] <= '9') ++digits;
    const std::string number = code.substr(0, digits);
    const std::int64_t read = IntegerOf(number);
    const char character = static_cast<char>(static_cast<std::uint32_t>(read) & 0xFF);
    replace("::" + number, std::string(1, character));
    return;
  }

  const char first = LetterAt(code, 0), second = LetterAt(code, 1), third = LetterAt(code, 2);
  switch (first) {
    case 'C':
      if (second == 'N') {
        state.count = IntegerOf(value);
        work.clear();
      }
      if (second == 'R') replace("::CR", "\r");
      return;
    case 'D':
      replace("::DUS", "$");
      return;
    case 'E':
      if (second != 'N') return;
      if (third == 'F') {
        side.setsEndText = true;
        state.endTextWithCase = false;
      }
      if (third == 'T') side.setsEndText = true;
      work.clear();
      return;
    case 'L':
      if (second == 'B') replace("::LB", "{");
      if (second == 'F') replace("::LF", "\n");
      if (second == 'P') replace("::LP", "(");
      return;
    case 'N':
      if (second == 'U') replace("::NUL", "");
      return;
    case 'Q':
      replace("::QD", "\"");
      return;
    case 'R':
      if (second == 'B') replace("::RB", "}");
      if (second == 'C' && BeginsWithF(value)) {
        state.replaceWithCase = false;
        work.clear();
      }
      if (second == 'P') replace("::RP", ")");
      return;
    case 'S':
      if (second == 'L') replace("::SL", "\\");
      if (second == 'O') {
        state.boxesOn = !BeginsWithF(value);
        work.clear();
      }
      if (second == 'P') replace("::SP", " ");
      if (second == 'R') replace("::SR", "/");
      if (second == 'T') {
        if (third == 'F') {
          side.setsStartText = true;
          state.startTextWithCase = false;
        }
        if (third == 'T') side.setsStartText = true;
        if (third == 'P') state.startPos = IntegerOf(value);
        work.clear();
      }
      return;
    case 'V':
      if (second == 'I') work.clear();  // the window's visibility: nothing the model follows
      if (second == 'L') replace("::VL", "|");
      return;
    default:
      return;  // not a code: nothing changes, and the loop guard counts the pass
  }
}

// The side's text with its codes expanded, or none when the loop guard stopped it.
std::optional<std::string> ExpandSide(RunState& state, SideContext& side, const std::string& text) {
  std::string work = text;
  int unchangedPasses = 0;
  while (work.find("::") != std::string::npos) {
    const std::string before = work;
    ActOnFirstCode(state, side, work);
    if (work != before) continue;
    if (++unchangedPasses <= kMaxUnchangedPasses) continue;

    state.failure = Failure::CodeNotResolved;
    state.unresolvedCode = work.substr(work.find("::"));
    const Button answer = state.Ask(Buttons::OkAbort,
                                    "ERROR: Could not find  " + state.unresolvedCode + "\r\n" +
                                        "Check the spelling and format of the entries in \r\n" +
                                        "your parameters string.");
    if (answer == Button::Abort) state.stopped = true;
    return std::nullopt;
  }
  return work;
}

void ProcessPair(RunState& state, Pair& pair) {
  if (state.stopped) return;
  SideContext side{pair.right};
  const std::optional<std::string> left = ExpandSide(state, side, pair.left);
  if (!left) return;
  pair.left = *left;
  const std::optional<std::string> right = ExpandSide(state, side, pair.right);
  if (!right) return;
  pair.right = *right;
  if (side.setsStartText) state.startText = pair.right;
  if (side.setsEndText) state.endText = pair.right;
}

}  // namespace

std::vector<std::string> Explode(char separator, std::string_view s, Page page) {
  std::vector<std::string> elements;
  std::size_t from = 0;
  while (from < s.size()) {
    std::size_t end = from;
    while (end < s.size() && s[end] != separator) end += CharLength(page, s, end);
    elements.emplace_back(s.substr(from, end - from));
    from = end < s.size() ? end + 1 : end;
  }
  return elements;
}

void ReadCommandString(RunState& state) {
  const std::vector<std::string> elements = Explode('|', state.run.command, state.run.page);
  for (std::size_t i = 0; i < elements.size() && i < kSlots; ++i) {
    const std::vector<std::string> parts = Explode('=', elements[i], state.run.page);
    if (parts.size() >= 2) {
      state.pairs[i].left = parts[0];
      state.pairs[i].right = parts[1];
      for (std::size_t k = 2; k < parts.size(); ++k) state.pairs[i].right += "=" + parts[k];
    }
    ProcessPair(state, state.pairs[i]);
  }

  // The last slot is read but never applied, and no element after it is read at all: a pair
  // that would have replaced something there, or any text after it, was not used. Told only
  // when reading met no failure of its own. (A choice of the model: "a pair" in the last slot is
  // one whose search text, as read, is not empty; an element after it counts when it holds any
  // byte, a pair or not.)
  bool unused = elements.size() >= kSlots && !state.pairs[kSlots - 1].left.empty();
  for (std::size_t i = kSlots; i < elements.size(); ++i) unused = unused || !elements[i].empty();
  if (unused && state.failure == Failure::None) state.failure = Failure::TooManyEntries;
}

}  // namespace model
