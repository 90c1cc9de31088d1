// The application object, the form and its components (timer, label): the small part of the
// desktop class library that the program's form is built on.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <string>

#include "platform/desktop/Desktop.h"

namespace platform {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TForm;

class TApplication {
 public:
  explicit TApplication(std::unique_ptr<Desktop> desktop);
  ~TApplication();

  void Initialize() {}

  // Builds the form (with what its constructor takes after the application), runs its creation
  // event, shows it and makes it the main form.
  template <class FormClass, class... FormArguments>
  void CreateForm(std::unique_ptr<FormClass>& Reference, FormArguments&&... Arguments) {
    Reference = std::make_unique<FormClass>(*this, std::forward<FormArguments>(Arguments)...);
    AdoptForm(*Reference);
  }

  // Runs the message loop until the main form closes or Terminate is called.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Runs an event handler; an error escaping it goes to HandleException.
  void DispatchEvent(const std::function<void()>& Handler);
  // Ends the run after an error escaped an event handler: OnException when it is set (it decides
  // what the user is shown and told), otherwise the standard error box. Either way the
  // application then terminates: nobody can see the window to close it.
  void HandleException(const std::exception& E);
  std::function<void(const std::exception&)> OnException;
  // The standard error box: the error's message, the stop icon, OK, the title below.
  void ShowException(const std::exception& E);
  // The same box with the message a person reads in place of the error's own.
  void ShowException(const std::string& Message);
  // The title of the standard error box: the program file's name up to its first full stop,
  // every character after the first in lower case.
  std::string Title() const;

  Desktop& desktop() { return *desktop_; }

 private:
  void AdoptForm(TForm& Form);

  std::unique_ptr<Desktop> desktop_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

class TForm : public TObject {
 public:
  explicit TForm(TApplication& Owner) : application_(Owner) {}

  TApplication& Application() { return application_; }

  // Properties from the form's resource; the window is created from them once, before the
  // creation event.
  std::string Caption;
  int Width = 0, Height = 0;
  int DesignLeft = 0, DesignTop = 0;
  bool PositionScreenCenter = false;
  bool StayOnTop = false;
  bool AlphaBlend = false;
  TNotifyEvent OnCreate;

  int Left() const;
  int Top() const;
  int AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(int Value);

  // Closing the main form ends the application.
  void Close();

 protected:
  // The window and the label as the resource describes them; called once by the application.
  virtual WindowSpec DescribeWindow() const = 0;

 private:
  friend class TApplication;
  TApplication& application_;
  int alphaBlendValue_ = 255;
  bool windowCreated_ = false;
};

class TLabel {
 public:
  std::string Caption;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int FontHeight = 0;  // negative: character height in pixels, as the resource gives it
  bool FontBold = false;
};

// A message timer: its ticks are messages of the loop, never a second thread.
class TTimer : public TObject {
 public:
  explicit TTimer(TForm& Owner) : owner_(Owner) {}
  ~TTimer() override;

  int Interval = 1000;
  TNotifyEvent OnTimer;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);

 private:
  TForm& owner_;
  bool enabled_ = false;
};

}  // namespace platform
