// The program: build the application and its one form, run the message loop, end with 0. Asked
// for its usage or version instead, it says it and ends with 0 without touching any run file,
// or with 1 and the reason on standard error when the text could not be written.
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "app/ProgramInformation.h"
#include "app/ScrubOps.h"
#include "platform/desktop/Desktop.h"
#include "platform/FileRoutines.h"
#include "platform/Forms.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
  // First, before a toolkit can write a warning to a standard error nobody reads.
  platform::PrepareProcess();
  try {
    const std::vector<platform::CommandLineArgument> arguments =
        platform::SystemCommandLineArguments(argc, argv);
    // The platform keeps them for what asks for an argument later (the program's own path).
    platform::SetCommandLineArguments(arguments);
    const platform::CommandLineArgument commandString =
        arguments.size() > 1 ? arguments[1] : platform::CommandLineArgument{};
    if (const auto information = app::InformationAskedFor(commandString.Text)) {
      try {
        platform::ShowInformation(*information);
      } catch (const std::exception& e) {
        // No run was asked for, so no status file tells of this: the exit code does.
        std::cerr << "Quillomar: " << e.what() << "\n";
        return 1;
      }
      return 0;
    }
    platform::TApplication Application(platform::CreateSystemDesktop(argc, argv));
    Application.Initialize();
    std::unique_ptr<app::TQuillomarForm> QuillomarForm;
    Application.CreateForm(QuillomarForm, commandString);
    Application.Run();
  } catch (const std::bad_alloc&) {
    std::cerr << "Quillomar: not enough memory to start\n";
  } catch (const std::exception& e) {
    std::cerr << "Quillomar: " << e.what() << "\n";
  }
  // Callers learn the outcome from the status file; the exit code is always 0.
  return 0;
}
