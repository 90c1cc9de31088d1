// The string list over one normalised buffer; the line-break rule itself is the engine's.
#include "platform/StringList.h"

#include "engine/LineBreaks.h"
#include "platform/FileIO.h"

namespace platform {

std::string NormaliseLineBreaks(std::string S) { return engine::NormaliseLineBreaks(std::move(S)); }

void TStringList::LoadFromFile(const std::string& FileName) {
  text_ = NormaliseLineBreaks(ReadWholeFile(FileName));
}

void TStringList::SetText(std::string Value) { text_ = NormaliseLineBreaks(std::move(Value)); }

std::string TStringList::TakeText() {
  std::string text = std::move(text_);
  text_.clear();
  return text;
}

void TStringList::SaveToFile(const std::string& FileName) const {
  ReplaceWholeFile(FileName, text_);
}

}  // namespace platform
