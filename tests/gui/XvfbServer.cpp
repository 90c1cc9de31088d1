#include "tests/gui/XvfbServer.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kToolLimit = 10s;

bool EndsWithNewline(const std::string& text) { return !text.empty() && text.back() == '\n'; }

std::vector<WindowId> ParseIds(const std::string& text) {
  std::vector<WindowId> ids;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) ids.push_back(std::stoul(line));
  return ids;
}

// The number after "label" in xwininfo's report.
int Field(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  if (at == std::string::npos)
    throw std::runtime_error("xwininfo gave no " + label + ":\n" + report);
  return std::stoi(report.substr(at + label.size()));
}

}  // namespace

XvfbServer::XvfbServer() {
  // -displayfd: the server takes the first display number that is free and tells it once it
  // accepts connections. No cursor: it would be drawn into the screenshots.
  ChildProcess::Options options;
  options.Argv = {"Xvfb", "-displayfd", "1", "-screen", "0",
                  std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24",
                  "-nolisten", "tcp", "-nocursor", "-noreset"};
  options.StdoutFile = files_.File("display.txt");
  options.StderrFile = files_.File("xvfb.log");
  try {
    server_ = std::make_unique<ChildProcess>(options);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string(e.what()) + " (scripts/setup.sh installs Xvfb)");
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline && !HasEnded(server_->Pid())) {
    const std::string number = ReadFileBytes(files_.File("display.txt"));
    if (EndsWithNewline(number)) {
      display_ = std::string(":").append(number, 0, number.size() - 1);
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
  throw std::runtime_error("Xvfb did not start: " + ReadFileBytes(files_.File("xvfb.log")));
}

XvfbServer::~XvfbServer() {
  // Asked to stop, the server removes its socket and lock file; Wait kills it if it does not.
  if (!HasEnded(server_->Pid())) kill(server_->Pid(), SIGTERM);
  server_->Wait(5s);
}

std::string XvfbServer::Tool(const std::vector<std::string>& argv) const {
  ChildProcess::Options options;
  options.Argv = argv;
  options.Env = {{"DISPLAY", display_}};
  options.StdoutFile = files_.File("tool.out");
  options.StderrFile = files_.File("tool.err");
  ChildProcess tool(options);
  if (!tool.Wait(kToolLimit)) throw std::runtime_error(argv[0] + " did not end in time");
  return ReadFileBytes(files_.File("tool.out"));
}

std::vector<WindowId> XvfbServer::FindVisible(const std::string& namePattern) const {
  // --all: a window must match every condition (by default any one is enough).
  return ParseIds(Tool({"xdotool", "search", "--all", "--onlyvisible", "--name", namePattern}));
}

std::vector<WindowId> XvfbServer::FindAll(const std::string& namePattern) const {
  return ParseIds(Tool({"xdotool", "search", "--name", namePattern}));
}

WindowId XvfbServer::FocusedWindow() const {
  const auto ids = ParseIds(Tool({"xdotool", "getwindowfocus"}));
  return ids.empty() ? 0 : ids.front();
}

WindowInfo XvfbServer::Info(WindowId window) const {
  const std::string report = Tool({"xwininfo", "-id", std::to_string(window)});
  WindowInfo info;
  info.Geometry = {Field(report, "Absolute upper-left X:"), Field(report, "Absolute upper-left Y:"),
                   Field(report, "Width:"), Field(report, "Height:")};
  info.Mapped = report.find("Map State: IsViewable") != std::string::npos;
  return info;
}

std::string XvfbServer::Property(WindowId window, const std::string& name) const {
  // "NAME(TYPE) = value" or "NAME(TYPE): value"; "NAME:  not found." when absent.
  const std::string line = Tool({"xprop", "-id", std::to_string(window), name});
  const auto open = line.find('(');
  if (open == std::string::npos || line.compare(0, open, name) != 0) return "";
  auto at = line.find_first_of("=:", open);
  if (at == std::string::npos) return "";
  at = line.find_first_not_of(' ', at + 1);
  std::string value = at == std::string::npos ? "" : line.substr(at);
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

WindowId XvfbServer::TransientFor(WindowId window) const {
  // "window id # 0x400006"
  const std::string value = Property(window, "WM_TRANSIENT_FOR");
  const auto at = value.find("0x");
  return at == std::string::npos ? 0 : std::stoul(value.substr(at), nullptr, 16);
}

void XvfbServer::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> argv = {"xdotool", "key"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  Tool(argv);
}

void XvfbServer::MoveWindow(WindowId window, int left, int top) const {
  Tool({"xdotool", "windowmove", "--sync", std::to_string(window), std::to_string(left),
        std::to_string(top)});
}

void XvfbServer::TouchRootProperty(int value) const {
  Tool({"xprop", "-root", "-f", "QUILLOMAR_TEST_PROBE", "32c", "-set", "QUILLOMAR_TEST_PROBE",
        std::to_string(value)});
}

Screenshot XvfbServer::Capture(const std::string& name) const {
  const std::string path = files_.File(name + ".ppm");
  Tool({"import", "-window", "root", "-depth", "8", "ppm:" + path});
  return Screenshot::Load(path);
}

void XvfbServer::KeepFiles(const std::string& folder) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const auto& entry : fs::directory_iterator(files_.Path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".ppm" || name == "xvfb.log")
      fs::copy_file(entry.path(), fs::path(folder) / name, fs::copy_options::overwrite_existing,
                    ec);
  }
  std::cerr << "Screenshots kept in " << fs::absolute(folder).string() << "\n";
}

MapWatcher::MapWatcher(const XvfbServer& server)
    : server_(server), logFile_(server.FilePath("xev.log")) {
  ChildProcess::Options options;
  options.Argv = {"xev", "-root", "-event", "substructure", "-event", "property"};
  options.Env = {{"DISPLAY", server.Display()}};
  options.StdoutFile = logFile_;
  xev_ = std::make_unique<ChildProcess>(options);
  if (!Sync(10s)) throw std::runtime_error("xev did not start watching the root window");
}

void MapWatcher::Stop() {
  const bool synced = Sync(10s);
  xev_->Kill();
  if (!synced) throw std::runtime_error("xev stopped reporting events");
}

bool MapWatcher::Sync(std::chrono::milliseconds limit) {
  // The server delivers events in order: once the watcher reports this change of the root
  // property, it has reported everything before it too.
  const int probe = ++probes_;
  const std::string mark = "QUILLOMAR_TEST_PROBE";
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline && !HasEnded(xev_->Pid())) {
    server_.TouchRootProperty(probe);
    std::this_thread::sleep_for(20ms);
    const std::string log = ReadFileBytes(logFile_);
    std::size_t count = 0;
    for (auto at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) ++count;
    if (count >= static_cast<std::size_t>(probe)) return true;
  }
  return false;
}

std::vector<WindowId> MapWatcher::MappedWindows() const {
  // MapNotify event, serial 18, synthetic NO, window 0x50d,
  //     event 0x50d, window 0x40000d, override NO
  std::vector<WindowId> windows;
  const std::string log = ReadFileBytes(logFile_);
  for (auto at = log.find("MapNotify event"); at != std::string::npos;
       at = log.find("MapNotify event", at + 1)) {
    const auto second = log.find("\n", at);
    const auto window = log.find("window 0x", second);
    if (window == std::string::npos) break;
    windows.push_back(std::stoul(log.substr(window + 7), nullptr, 16));
  }
  return windows;
}

std::string AbsentDisplay() {
  namespace fs = std::filesystem;
  const std::string sockets = ReadFileBytes("/proc/net/unix");
  for (int n = 90; n < 1000; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    // A server listens on the socket file and, on Linux, on an abstract socket of the same name.
    if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    if (sockets.find(socket + "\n") != std::string::npos) continue;
    return std::string(":").append(std::to_string(n));
  }
  throw std::runtime_error("no free display number");
}

bool HasEnded(pid_t pid) {
  siginfo_t info{};
  // WNOWAIT: look, but leave the process to be collected by its owner.
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
  return info.si_pid == pid;
}
