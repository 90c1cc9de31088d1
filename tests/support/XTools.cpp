/*
 * Looks at and drives an X server by running one command-line tool per question or action and
 * parsing the text it prints. Each call goes through Tool, which sends the output to the same two
 * files in this object's folder, so calls on one object must not overlap. A tool's exit status is
 * not consulted: callers judge by the text, and mostly turn missing text into an empty value, 0 or
 * nullopt. A tool that outlasts the limit raises an exception instead.
 */
#include "tests/support/XTools.h"

#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "tests/support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kToolLimit = 10s;

std::vector<WindowId> ParseIds(const std::string& text) {
  std::vector<WindowId> ids;
  std::istringstream lines(text);
  std::string line;
  // std::stoul throws on text without a number, so blank lines are skipped; empty output gives an
  // empty list.
  while (std::getline(lines, line))
    if (!line.empty()) ids.push_back(std::stoul(line));
  return ids;
}

// The number after "label" in xwininfo's report; nullopt when the report has none.
std::optional<int> Field(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  if (at == std::string::npos) return std::nullopt;
  // std::stoi skips the blanks after the label and stops at the first character that is no digit,
  // so the rest of the report may follow. It throws if no number comes after the label.
  return std::stoi(report.substr(at + label.size()));
}

}  // namespace

XTools::XTools(std::string Display) : display_(std::move(Display)) {}

std::string XTools::Tool(const std::vector<std::string>& argv) const {
  ChildProcess::Options options;
  options.Argv = argv;
  if (!display_.empty()) options.Env = {{"DISPLAY", display_}};
  options.StdoutFile = files_.File("tool.out");
  options.StderrFile = files_.File("tool.err");
  ChildProcess tool(options);
  // argv needs at least the program's name, which the message quotes.
  if (!tool.Wait(kToolLimit)) throw std::runtime_error(argv[0] + " did not end in time");
  return ReadFileBytes(files_.File("tool.out"));
}

std::vector<WindowId> XTools::FindVisible(const std::string& namePattern) const {
  // --all: a window must match every condition (by default any one is enough).
  return ParseIds(Tool({"xdotool", "search", "--all", "--onlyvisible", "--name", namePattern}));
}

std::vector<WindowId> XTools::FindAll(const std::string& namePattern) const {
  return ParseIds(Tool({"xdotool", "search", "--name", namePattern}));
}

bool XTools::IsVisible(WindowId window) const {
  // A window that has gone is simply not in the list, so this answers false where Info would
  // throw.
  for (const WindowId id : FindVisible(""))
    if (id == window) return true;
  return false;
}

WindowId XTools::FocusedWindow() const {
  const auto ids = ParseIds(Tool({"xdotool", "getwindowfocus"}));
  // X gives no window the id 0, so it can stand for "none".
  return ids.empty() ? 0 : ids.front();
}

std::optional<WindowInfo> XTools::InfoIfThere(WindowId window) const {
  const std::string report = Tool({"xwininfo", "-id", std::to_string(window)});
  const auto left = Field(report, "Absolute upper-left X:");
  const auto top = Field(report, "Absolute upper-left Y:");
  // The search is case-sensitive, so "Width:" does not match the report's "Border width:" line.
  const auto width = Field(report, "Width:");
  const auto height = Field(report, "Height:");
  // This tests presence, not value: a window at 0, 0 passes.
  if (!left || !top || !width || !height) return std::nullopt;
  WindowInfo info;
  info.Geometry = {*left, *top, *width, *height};
  // A mapped window inside an unmapped parent is reported as IsUnviewable and so counts as not
  // mapped.
  info.Mapped = report.find("Map State: IsViewable") != std::string::npos;
  return info;
}

WindowInfo XTools::Info(WindowId window) const {
  if (std::optional<WindowInfo> info = InfoIfThere(window)) return *info;
  // tool.err still belongs to the xwininfo run above, as no other tool has run since.
  throw std::runtime_error("xwininfo knows no window " + std::to_string(window) + ": " +
                           ReadFileBytes(files_.File("tool.err")));
}

std::string XTools::Property(WindowId window, const std::string& name) const {
  // "NAME(TYPE) = value" or "NAME(TYPE): value"; "NAME:  not found." when absent.
  const std::string line = Tool({"xprop", "-id", std::to_string(window), name});
  // For WM_NAME(STRING) = "Error" the parenthesis is at 7, the text before it equals the name, and
  // the result is "Error" with its quotes. Only the first "=" or ":" after the parenthesis
  // divides, so the value may contain more of them.
  const auto open = line.find('(');
  if (open == std::string::npos || line.compare(0, open, name) != 0) return "";
  auto at = line.find_first_of("=:", open);
  if (at == std::string::npos) return "";
  at = line.find_first_not_of(' ', at + 1);
  std::string value = at == std::string::npos ? "" : line.substr(at);
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

WindowId XTools::TransientFor(WindowId window) const {
  // "window id # 0x400006"
  const std::string value = Property(window, "WM_TRANSIENT_FOR");
  const auto at = value.find("0x");
  // Base 16 accepts the 0x prefix: 0x400006 gives 4194310.
  return at == std::string::npos ? 0 : std::stoul(value.substr(at), nullptr, 16);
}

std::pair<int, int> XTools::ScreenSize() const {
  std::istringstream size(Tool({"xdotool", "getdisplaygeometry"}));
  // Output without numbers leaves both at 0.
  int width = 0, height = 0;
  size >> width >> height;
  return {width, height};
}

void XTools::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> argv = {"xdotool", "key"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  Tool(argv);
}

void XTools::MoveWindow(WindowId window, int left, int top) const {
  // With --sync xdotool returns only once the window has moved, so callers can read the new
  // position at once.
  Tool({"xdotool", "windowmove", "--sync", std::to_string(window), std::to_string(left),
        std::to_string(top)});
}

void XTools::TouchRootProperty(int value) const {
  // xprop must be told the format, a 32-bit cardinal, as it knows none for this name.
  Tool({"xprop", "-root", "-f", "QUILLOMAR_TEST_PROBE", "32c", "-set", "QUILLOMAR_TEST_PROBE",
        std::to_string(value)});
}

// Using a name again overwrites the earlier image.
Screenshot XTools::Capture(const std::string& name) const {
  const std::string path = files_.File(name + ".ppm");
  Tool({"import", "-window", "root", "-depth", "8", "ppm:" + path});
  return Screenshot::Load(path);
}

// Call this while the object lives, since its folder goes with it. A failed copy only sets ec, and
// the loop goes on to the next image.
void XTools::KeepFiles(const std::string& folder) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const auto& entry : fs::directory_iterator(files_.Path(), ec)) {
    if (entry.path().extension() == ".ppm")
      fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename(),
                    fs::copy_options::overwrite_existing, ec);
  }
  std::cerr << "Screenshots kept in " << fs::absolute(folder).string() << "\n";
}
