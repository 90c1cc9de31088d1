// For tests of the scrub: a prompt that keeps every box it is asked and answers from a script,
// then with each box's default button, as an unattended run does.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "scrub/Prompt.h"

class RecordedPrompt final : public scrub::Prompt {
 public:
  explicit RecordedPrompt(std::vector<scrub::BoxAnswer> Answers = {})
      : answers_(Answers.begin(), Answers.end()) {}

  scrub::BoxAnswer Ask(const scrub::AskedBox& Box) override {
    Boxes.push_back(Box);
    WindowWithBox.push_back(window_);
    if (answers_.empty()) return scrub::UnattendedPrompt().Ask(Box);
    const scrub::BoxAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  void WindowWished(std::optional<bool> Visible) override {
    Wishes.push_back(Visible);
    if (Visible) window_ = Visible;
  }

  std::vector<scrub::AskedBox> Boxes;
  std::vector<std::optional<bool>> Wishes;  // each WindowWished, in order
  // For each box, the window as the wishes told before it left it, as the program's form keeps
  // it (a wish of none leaves it as it was; none: no wish yet).
  std::vector<std::optional<bool>> WindowWithBox;

 private:
  std::deque<scrub::BoxAnswer> answers_;
  std::optional<bool> window_;
};
