#include "tests/support/FormFixture.h"

#include "platform/FileRoutines.h"

InProcessRun::InProcessRun(std::optional<std::string> CommandString,
                           std::optional<std::string> RawData,
                           std::optional<platform::UncarriedCharacter> Uncarried) {
  platform::SetModuleFileNameForTesting(folder_.File("Quillomar"));
  std::vector<platform::CommandLineArgument> args{{"Quillomar", std::nullopt}};
  if (CommandString) args.push_back({*CommandString, Uncarried});
  platform::SetCommandLineArguments(args);
  if (RawData) WriteFileBytes(folder_.File("RawData.txt"), *RawData);
  auto desktop = std::make_unique<ScriptedDesktop>();
  desktop_ = desktop.get();
  app_ = std::make_unique<platform::TApplication>(std::move(desktop));
}

InProcessRun::~InProcessRun() {
  form_.reset();
  app_.reset();
}

void InProcessRun::Start() { app_->CreateForm(form_); }

void InProcessRun::RunLoop() { app_->Run(); }
