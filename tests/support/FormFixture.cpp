/*
 * Sets up the platform layer first (module name, arguments, input file) and then the application
 * on its scripted desktop; Start and RunLoop stay separate, so a test can script answers
 * beforehand.
 */
#include "tests/support/FormFixture.h"

#include "platform/FileRoutines.h"

InProcessRun::InProcessRun(std::optional<std::string> CommandString,
                           std::optional<std::string> RawData,
                           std::optional<platform::UncarriedCharacter> Uncarried) {
  platform::SetModuleFileNameForTesting(folder_.File("Quillomar"));
  std::vector<platform::CommandLineArgument> args{{"Quillomar", std::nullopt}};
  if (CommandString) {
    commandString_ = {*CommandString, Uncarried};
    args.push_back(commandString_);
  }
  platform::SetCommandLineArguments(args);
  if (RawData) WriteFileBytes(folder_.File("RawData.txt"), *RawData);
  auto desktop = std::make_unique<ScriptedDesktop>();
  // Ownership moves to the application below, so this pointer is kept for Desktop().
  desktop_ = desktop.get();
  app_ = std::make_unique<platform::TApplication>(std::move(desktop));
}

InProcessRun::~InProcessRun() {
  // The form goes while its application still exists.
  form_.reset();
  app_.reset();
}

void InProcessRun::Start() { app_->CreateForm(form_, commandString_); }

void InProcessRun::RunLoop() { app_->Run(); }
