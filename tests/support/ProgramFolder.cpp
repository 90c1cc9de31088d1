#include "tests/support/ProgramFolder.h"

#include <filesystem>

#include "tests/support/ChildProcess.h"

ProgramFolder::ProgramFolder() : folder_(root_.Path() / "program") {
  std::filesystem::create_directory(folder_);
  std::filesystem::copy_file(QUILLOMAR_BINARY, folder_ / "Quillomar");
}

std::optional<int> ProgramFolder::Run(std::optional<std::string> commandString,
                                      std::chrono::milliseconds limit) {
  ChildProcess::Options options;
  options.Argv = {File("Quillomar")};
  if (commandString) options.Argv.push_back(*commandString);
  options.Env = {{"DISPLAY", std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"QT_QPA_PLATFORM", std::nullopt}};
  options.StderrFile = root_.File("stderr.txt");
  const auto start = std::chrono::steady_clock::now();
  ChildProcess program(options);
  const auto code = program.Wait(limit);
  lastRunTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return code;
}
