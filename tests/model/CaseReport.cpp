/*
 * Tells a run and the results of both sides as text a person can read, and cuts a failing run down
 * to a smaller one that still fails. Describe puts the report together from the name tables, with
 * every byte string passing through CString, long ones by way of Shown first. Shrink works on its
 * own copy of the run and asks the caller's stillFails about each candidate, so it knows nothing
 * of how a failure comes about.
 */
#include "tests/model/CaseReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace model {

namespace {

const char* PageName(Page page) {
  switch (page) {
    case Page::Windows1252: return "Windows-1252 (LC_ALL=C)";
    case Page::Utf8: return "UTF-8 (LC_ALL=C.UTF-8)";
    case Page::Big5: return "Big5 (zh_TW.BIG5)";
  }
  return "?";
}

const char* ButtonName(Button button) {
  switch (button) {
    case Button::Ok: return "OK";
    case Button::Abort: return "Abort";
    case Button::Retry: return "Retry";
  }
  return "?";
}

const char* ButtonsName(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return "[OK]";
    case Buttons::OkAbort: return "[OK, Abort]";
    case Buttons::AbortRetry: return "[Abort, Retry]";
  }
  return "?";
}

const char* EntryName(ProgramWay::Entry entry) {
  switch (entry) {
    case ProgramWay::Entry::Whole: return "Scrub, text whole";
    case ProgramWay::Entry::Streamed: return "Scrub, text streamed";
    case ProgramWay::Entry::Library: return "quillomar_scrub";
    case ProgramWay::Entry::Program: return "the program";
  }
  return "?";
}

std::string Boxes(const std::vector<Box>& boxes) {
  if (boxes.empty()) return "    (none)\n";
  std::string told;
  for (const Box& box : boxes)
    told += std::string("    ") + ButtonsName(box.buttons) + " " + CString(box.text) + " -> " +
            ButtonName(box.answer) + "\n";
  return told;
}

// A large run's text or output by its start and its size: the whole would fill the screen.
std::string Shown(const std::string& bytes) {
  // The limit counts raw bytes, before escaping: 4096 bytes are shown in full, while 5000 give the
  // first 256 and "... (5000 bytes)".
  constexpr std::size_t kShownWhole = 4096;
  if (bytes.size() <= kShownWhole) return CString(bytes);
  return CString(bytes.substr(0, 256)) + "... (" + std::to_string(bytes.size()) + " bytes)";
}

// An absent output is told as none without quotes, so it cannot be taken for an empty one, which
// shows as "".
std::string Output(const std::optional<std::string>& output) {
  return output ? Shown(*output) : "none";
}

// Cuts at every "|" byte, whatever the code page, and keeps empty elements: "a||b|" gives "a", "",
// "b", "". Joined therefore restores the command exactly, and an empty command is one empty
// element.
std::vector<std::string> Elements(const std::string& command) {
  std::vector<std::string> elements(1);
  for (char c : command) {
    if (c == '|') elements.emplace_back();
    else elements.back() += c;
  }
  return elements;
}

std::string Joined(const std::vector<std::string>& elements) {
  std::string command;
  for (std::size_t i = 0; i < elements.size(); ++i) command += (i ? "|" : "") + elements[i];
  return command;
}

}  // namespace

std::string CString(std::string_view bytes) {
  std::string literal = "\"";
  bool lastWasHex = false;
  // Unsigned, because isxdigit must not be given a negative value and %02X would print a
  // sign-extended one with extra digits.
  for (unsigned char c : bytes) {
    // A hex escape takes every hex digit after it: the literal is cut there.
    if (lastWasHex && std::isxdigit(c)) literal += "\" \"";
    // Only the character right after a hex escape needs the cut: 0x81 and "A" become "\x81" "A",
    // as \x81A would read as one escape.
    lastWasHex = false;
    switch (c) {
      case '\r': literal += "\\r"; break;
      case '\n': literal += "\\n"; break;
      case '\t': literal += "\\t"; break;
      case '"': literal += "\\\""; break;
      case '\\': literal += "\\\\"; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          literal += static_cast<char>(c);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          literal += hex;
          lastWasHex = true;
        }
    }
  }
  return literal + "\"";
}

std::string Describe(const Run& run, const ProgramWay& way, const ProgramOutcome& program,
                     const Outcome& expected) {
  std::string answers;
  for (Button answer : run.answers) answers += std::string(answers.empty() ? "" : ", ") + ButtonName(answer);
  std::string told;
  told += std::string("  code page:   ") + PageName(run.page) + "\n";
  told += std::string("  run through: ") + EntryName(way.entry) +
          (way.pieceSize ? ", pieces of " + std::to_string(way.pieceSize) + " bytes" : "") +
          (way.filesOnThreads ? ", on threads as the program's files" : "") + "\n";
  told += "  answers:     " + (answers.empty() ? std::string("(defaults)") : answers) + "\n";
  told += "  RawData.txt: " + Shown(run.text) + "\n";
  told += "  command:     " + CString(run.command) + "\n";
  told += "  program: output " + Output(program.output) + "\n";
  told += "           status " + CString(program.status) + "\n";
  // The boxes of both sides appear only when the program's side recorded some, here and for the
  // model below.
  if (program.boxes) told += "           boxes\n" + Boxes(*program.boxes);
  told += "  model:   output " + Output(expected.output) + "\n";
  told += "           status " + CString(StatusBytes(expected.status)) + "\n";
  if (program.boxes) told += "           boxes\n" + Boxes(expected.boxes);
  return told;
}

Run Shrink(Run run, const std::function<bool(const Run&)>& stillFails) {
  // Each change is kept only when the run still fails; the rounds end when none is kept.
  auto keepIf = [&](Run changed) {
    if (!stillFails(changed)) return false;
    run = std::move(changed);
    return true;
  };
  // Stretches of a string taken away, halves first, then smaller ones down to single bytes.
  auto shorten = [&](std::string Run::*field, bool keepOne) {
    bool changed = false;
    // Ten bytes are tried in stretches of 5, 2 and 1; an empty string starts at 1 and tries
    // nothing.
    for (std::size_t chunk = std::max<std::size_t>(1, (run.*field).size() / 2); chunk >= 1; chunk /= 2) {
      for (std::size_t at = 0; at + chunk <= (run.*field).size();) {
        Run shorter = run;
        (shorter.*field).erase(at, chunk);
        // After a kept cut the next bytes have moved to at, so it stays put. With keepOne, an
        // emptied string is refused without asking stillFails.
        if ((!keepOne || !(shorter.*field).empty()) && keepIf(shorter)) changed = true;
        else at += chunk;
      }
      if (chunk == 1) break;
    }
    return changed;
  };
  // Another round follows any kept change, since one removal can make another possible. This ends
  // because each kept change drops an answer, shortens a string or adds an 'a' in place of another
  // byte.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = run.answers.size(); i-- > 0;) {
      Run fewer = run;
      fewer.answers.erase(fewer.answers.begin() + static_cast<std::ptrdiff_t>(i));
      changed |= keepIf(fewer);
    }
    // Split anew each round, as shorten may have removed "|" bytes from the command.
    std::vector<std::string> elements = Elements(run.command);
    for (std::size_t i = elements.size(); i-- > 0 && elements.size() > 1;) {
      std::vector<std::string> fewer = elements;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      Run shorter = run;
      shorter.command = Joined(fewer);
      if (keepIf(shorter)) {
        elements = fewer;
        changed = true;
      }
    }
    changed |= shorten(&Run::command, true);
    changed |= shorten(&Run::text, false);
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      // Without this skip, an 'a' replaced by itself would still fail, count as a change and keep
      // the rounds going forever.
      if (run.text[i] == 'a') continue;
      Run plainer = run;
      plainer.text[i] = 'a';
      changed |= keepIf(plainer);
    }
  }
  return run;
}

}  // namespace model
