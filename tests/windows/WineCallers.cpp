#include "tests/windows/WineCallers.h"

#include "tests/support/ChildProcess.h"

namespace {

std::string ScriptPath(Script script) {
  const auto examples = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "examples";
  return WindowsPath(examples / (script == Script::Batch ? "calling-script.cmd"
                                                         : "calling-script.vbs"));
}

}  // namespace

const char* Name(Script script) { return script == Script::Batch ? "batch" : "VBScript"; }

std::string WindowsPath(const std::filesystem::path& path) {
  std::string name = "Z:" + path.lexically_normal().string();
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

CallerRun CallerRunner::Run(Script script, const WineProgramFolder& folder,
                            const std::string& input, const std::optional<std::string>& command,
                            const std::string& timeoutSeconds) {
  std::string programFolder = folder.WindowsFile("");
  programFolder.pop_back();  // no trailing backslash: the scripts add their own
  ChildProcess::Options options;
  if (script == Script::VBScript) {
    options.Argv = {"wine", "cscript", "//nologo", ScriptPath(script), programFolder, input};
    if (command) options.Argv.push_back(*command);
  } else if (!command) {
    options.Argv = {"wine", "cmd", "/c", ScriptPath(script), programFolder, input};
  } else {
    std::string doubled;
    for (const char c : *command) doubled += c == '%' ? std::string("%%") : std::string(1, c);
    WriteFileBytes(scratch_.File("user.cmd"), "@\"" + ScriptPath(script) + "\" \"" +
                                                  programFolder + "\" \"" + input + "\" \"" +
                                                  doubled + "\"\r\n");
    options.Argv = {"wine", "cmd", "/c", WindowsPath(scratch_.File("user.cmd"))};
  }
  options.Env = {{"WINEDEBUG", "-all"}, {"LC_ALL", "C.UTF-8"}};
  if (!timeoutSeconds.empty()) options.Env["QUILLOMAR_TIMEOUT"] = timeoutSeconds;
  options.StdoutFile = scratch_.File("out");
  options.StderrFile = scratch_.File("err");
  ChildProcess process(options);
  CallerRun run;
  run.exitCode = process.Wait(std::chrono::seconds(120));
  run.out = ReadFileBytes(options.StdoutFile);
  run.err = ReadFileBytes(options.StderrFile);
  return run;
}

std::string CallerRunner::Input(const std::string& text) {
  WriteFileBytes(scratch_.File("input.txt"), text);
  return WindowsPath(scratch_.File("input.txt"));
}
