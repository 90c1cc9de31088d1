/*
 * Copies a program binary into a folder of its own and runs it there as a child process.
 * RunOptions builds the arguments, environment and output files for both Run and Start; Run waits
 * and records the time taken, while Start hands the running child to the caller. Runs of one
 * object write to the same two output files, which lie beside the program folder and not in it.
 */
#include "tests/support/ProgramFolder.h"

#include <filesystem>

ProgramFolder::ProgramFolder() : ProgramFolder(QUILLOMAR_BINARY) {}

ProgramFolder::ProgramFolder(const std::string& binary) : folder_(root_.Path() / "program") {
  std::filesystem::create_directory(folder_);
  std::filesystem::copy_file(binary, folder_ / "Quillomar");
}

ChildProcess::Options ProgramFolder::RunOptions(
    const std::optional<std::string>& commandString,
    const std::map<std::string, std::optional<std::string>>& extraEnv) const {
  ChildProcess::Options options;
  options.Argv = {File("Quillomar")};
  if (commandString) options.Argv.push_back(*commandString);
  options.Env = {{"DISPLAY", std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"QT_QPA_PLATFORM", std::nullopt},
                 // The C locale, whose code page is Windows-1252, unless a test chooses another.
                 {"LC_ALL", "C"}};
  // Applied last, so a test's entry replaces a default: LC_ALL given as nullopt is unset instead
  // of being C.
  for (const auto& [name, value] : extraEnv) options.Env[name] = value;
  options.StdoutFile = root_.File("stdout.txt");
  options.StderrFile = root_.File("stderr.txt");
  return options;
}

std::optional<int> ProgramFolder::Run(
    std::optional<std::string> commandString, std::chrono::milliseconds limit,
    const std::map<std::string, std::optional<std::string>>& extraEnv) {
  const ChildProcess::Options options = RunOptions(commandString, extraEnv);
  const auto start = std::chrono::steady_clock::now();
  ChildProcess program(options);
  const auto code = program.Wait(limit);
  lastRunTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return code;
}

ChildProcess ProgramFolder::Start(
    std::optional<std::string> commandString,
    const std::map<std::string, std::optional<std::string>>& extraEnv) {
  return ChildProcess(RunOptions(commandString, extraEnv));
}
