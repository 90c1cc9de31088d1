// A model of a whole scrub, written from the rules of the command string, the window, the pairs
// and the status file alone, as plain code over whole strings: the command string and the text
// go in, the output, the status lines and the boxes come out. It shares no code with the
// program, so that a fault in one of the program's rules shows up against it instead of
// cancelling out. Slow on purpose: every step is the simplest one that can be right.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The code pages the model knows: how bytes form characters, and which letters are the same
// ignoring case.
enum class Page { Windows1252, Utf8, Big5 };

enum class Button { Ok, Abort, Retry };
enum class Buttons { Ok, OkAbort, AbortRetry };

struct Box {
  Buttons buttons;
  std::string text;  // the lines joined with CR LF, none at the end
  Button answer;
  bool operator==(const Box&) const = default;
};

struct Run {
  std::string command;
  std::string text;  // the bytes of the input file, before its line breaks are read
  Page page = Page::Windows1252;
  // The answers a user gives, one a box in turn. A box that lacks the button given, and every box
  // once the answers have run out, is answered by its default button (a choice of the model: a
  // user cannot press a button a box does not have).
  std::vector<Button> answers;
};

struct Outcome {
  std::optional<std::string> output;  // the output file's bytes; none when the run writes none
  std::vector<std::string> status;    // the status file's lines, without their CR LF
  std::vector<Box> boxes;             // every box shown, in order
  bool operator==(const Outcome&) const = default;
};

Outcome Scrub(const Run& run);

// The command string of a program started with this argument: the built-in one when there is
// none or it is empty. The scrub itself takes an empty command string as it is, as the library
// does (a choice of the model: the built-in string belongs to the program's start).
std::string CommandStringOf(const std::optional<std::string>& argument);

// The file's bytes as the program reads a text file: nothing after the first NUL, each line
// ended by CR, LF or CR LF, and every line then ended by CR LF, the last one too.
std::string FileText(std::string_view bytes);

// The button a box takes when nobody answers: OK where the box has one, else Retry.
Button DefaultButton(Buttons buttons);

}  // namespace model
