// The platform's string list, reduced to what the scrub pass uses: load a file, its text as one
// string, set the text, save to a file.
//
// The list keeps one normalised buffer instead of per-line objects: every line followed by
// CR LF. A line ends at CR LF, at a lone CR or at a lone LF (LF followed by CR is two line ends);
// a last line without a line end is still a line; nothing after the first NUL is taken.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class TStringList {
 public:
  // Reads the whole file as bytes. Raises EInOutError naming the file and the reason.
  void LoadFromFile(const std::string& FileName);

  // Every line followed by CR LF, the last one included; empty for a list without lines.
  const std::string& Text() const { return text_; }
  void SetText(std::string Value);
  // Hands the text over without copying it; the list is left without lines.
  std::string TakeText();

  // Replaces the file whole with the text. Raises EInOutError on failure.
  void SaveToFile(const std::string& FileName) const;

 private:
  std::string text_;
};

// The line-break rule of the list as a pure function: the text a list holds after being given S.
std::string NormaliseLineBreaks(std::string S);

}  // namespace platform
