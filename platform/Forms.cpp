// The application object, the form, its timer and label, over the desktop (Forms.h).
#include "platform/Forms.h"

#include <iostream>

#include "platform/FileRoutines.h"
#include "platform/Strings.h"

namespace platform {

// Passes what the form and its timer ask for to the Desktop that the application owns, and runs
// OnCreate and OnTimer through DispatchEvent, so that a std::exception from them is reported and
// then ends the application. AdoptForm has to come before Run, which returns at once without a
// main form or after Terminate.
TApplication::TApplication(std::unique_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

TApplication::~TApplication() = default;

void TApplication::AdoptForm(TForm& Form) {
  desktop_->CreateFormWindow(Form.DescribeWindow());
  Form.windowCreated_ = true;
  // Until windowCreated_ is set the setter only stores the value, so it is sent again here, before
  // the window is shown.
  Form.SetAlphaBlendValue(Form.AlphaBlendValue());
  if (Form.OnCreate) DispatchEvent([&Form] { Form.OnCreate(&Form); });
  desktop_->ShowFormWindow();
  if (!mainForm_) mainForm_ = &Form;
}

void TApplication::Run() {
  if (!terminated_ && mainForm_) desktop_->RunLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  desktop_->QuitLoop();
}

void TApplication::DispatchEvent(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TApplication::HandleException(const std::exception& E) {
  if (OnException) {
    try {
      OnException(E);
    } catch (const std::exception& inner) {
      std::cerr << Title() << ": " << E.what() << "; then: " << inner.what() << "\n";
    }
  } else {
    ShowException(E);
  }
  if (!terminated_) Terminate();
}

void TApplication::ShowException(const std::exception& E) { ShowException(std::string(E.what())); }

void TApplication::ShowException(const std::string& Message) {
  desktop_->ShowErrorBox(Message, Title());
}

// Directories go first, since a dot in one would otherwise cut the name short: a last part
// TOOL.V2.EXE gives Tool.
std::string TApplication::Title() const {
  std::string name = ParamStr(0);
  const std::size_t slash = name.find_last_of(PathDelim);
  if (slash != std::string::npos) name.erase(0, slash + 1);
  name = name.substr(0, name.find('.'));
  if (name.size() > 1) name = name.substr(0, 1) + LowerCase(name.substr(1));
  return name;
}

int TForm::Left() const {
  return windowCreated_ ? application_.desktop().FormPosition().Left : DesignLeft;
}

int TForm::Top() const {
  return windowCreated_ ? application_.desktop().FormPosition().Top : DesignTop;
}

void TForm::SetAlphaBlendValue(int Value) {
  alphaBlendValue_ = Value;
  if (windowCreated_) application_.desktop().SetFormAlpha(AlphaBlend ? Value : 255);
}

void TForm::Close() {
  // Closing the main form (the only form) ends the application.
  application_.Terminate();
}

// The tick handed to the desktop holds this object's address, so it must not outlive the timer.
TTimer::~TTimer() {
  if (enabled_) owner_.Application().desktop().StopTimer();
}

void TTimer::SetEnabled(bool Value) {
  // Setting the same value again does not restart the timer; a new Interval counts only at the
  // next switch from off to on.
  if (Value == enabled_) return;
  enabled_ = Value;
  Desktop& desktop = owner_.Application().desktop();
  if (!Value) {
    desktop.StopTimer();
    return;
  }
  desktop.StartTimer(Interval, [this] {
    owner_.Application().DispatchEvent([this] {
      if (OnTimer) OnTimer(this);
    });
  });
}

}  // namespace platform
