// An in-process run of the program: a fresh program folder, the scripted desktop, the form
// created (start-up done) and, on request, the message loop run to its end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ScrubOps.h"
#include "platform/FileRoutines.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempFolder.h"

class InProcessRun {
 public:
  // CommandString nullopt: started without an argument. Uncarried: a character of the command
  // string that the system's code page could not carry, as the Windows platform hands it over
  // (the command string then has "?" in its place).
  explicit InProcessRun(std::optional<std::string> CommandString,
                        std::optional<std::string> RawData = std::string(),
                        std::optional<platform::UncarriedCharacter> Uncarried = std::nullopt);
  ~InProcessRun();

  ScriptedDesktop& Desktop() { return *desktop_; }
  app::TQuillomarForm& Form() { return *form_; }
  std::string File(const std::string& name) const { return folder_.File(name); }
  // Creates the form (start-up) and runs the loop until the program closes.
  void Start();
  void RunLoop();

 private:
  TempFolder folder_;
  platform::CommandLineArgument commandString_;
  ScriptedDesktop* desktop_ = nullptr;
  std::unique_ptr<platform::TApplication> app_;
  std::unique_ptr<app::TQuillomarForm> form_;
};
