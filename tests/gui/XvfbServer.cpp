#include "tests/gui/XvfbServer.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool EndsWithNewline(const std::string& text) { return !text.empty() && text.back() == '\n'; }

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

void XvfbServer::KeepLog(const std::string& folder) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::copy_file(files_.File("xvfb.log"), fs::path(folder) / "xvfb.log",
                fs::copy_options::overwrite_existing, ec);
}

MapWatcher::MapWatcher(const XTools& x) : x_(x), logFile_(x.FilePath("xev.log")) {
  ChildProcess::Options options;
  options.Argv = {"xev", "-root", "-event", "substructure", "-event", "property"};
  options.Env = {{"DISPLAY", x.Display()}};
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
    x_.TouchRootProperty(probe);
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
