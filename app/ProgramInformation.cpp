// The usage and version texts, and which first arguments ask for them (ProgramInformation.h).
#include "app/ProgramInformation.h"

#include <string_view>

namespace app {

namespace {

// The project's version, given by the build.
constexpr std::string_view kVersion = QUILLOMAR_VERSION;

// The view is turned into a std::string first because operator+ does not join a string and a
// string_view. The closing newline matters to UsageText, whose next sentence starts right after
// it.
std::string VersionText() { return "Quillomar " + std::string(kVersion) + "\n"; }

// Short enough for a console window; the reference has the rest.
std::string UsageText() {
  // The file names below are written out by hand, not built from InFileName, OutFileName and the
  // other constants in ScrubOps.h, so a renamed file must be changed here too.
  return VersionText() +
         "Scrubs a block of text for a calling script.\n"
         "\n"
         "Usage: Quillomar \"COMMAND_STRING\"\n"
         "       Quillomar --help | -h | /?    show this text\n"
         "       Quillomar --version           show the version\n"
         "\n"
         "It reads RawData.txt from the folder that holds the program, applies the command\n"
         "string to it, writes the result to ModData.txt and the outcome (SUCCESS, or ERROR and\n"
         "the reason) to ScrubSemaphore.txt, records the folder and the command string in\n"
         "DBug.txt, and closes by itself.\n"
         "\n"
         "The command string is replacement pairs search=replacement separated by |, applied\n"
         "in order. Codes stand for what a command line cannot carry (::SP space, ::CR, ::LF,\n"
         "::QD double quote, ::VL |, ::61 =, ::NUL nothing) and set options (::STT= start text,\n"
         "::ENT= end text, ::STP= start position, ::CNT= count, ::RCS=F ignore case, ::SOE=F no\n"
         "message boxes, ::VIS=T show the window). Example:\n"
         "\n"
         "  Quillomar \"::LF=::SP|::CR=::SP|World=Earth\"\n"
         "\n"
         "The exit code is always 0: the status file tells the outcome. The full reference is\n"
         "docs/command-string.md, which comes with the program; examples/ holds calling\n"
         "scripts.\n";
}

}  // namespace

// With no argument main passes an empty text, which matches nothing here, so the run goes on with
// the default command string.
std::optional<std::string> InformationAskedFor(const std::string& argument1) {
  // The whole argument must match, case included: "--Help" or "--help=x" falls through and is run
  // as a command string.
  if (argument1 == "--help" || argument1 == "-h" || argument1 == "/?") return UsageText();
  if (argument1 == "--version") return VersionText();
  // An empty string would not do here: main tests whether the optional holds a value, and would
  // print nothing and exit without a run.
  return std::nullopt;
}

}  // namespace app
