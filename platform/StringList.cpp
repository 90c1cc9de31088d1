#include "platform/StringList.h"

#include "platform/FileIO.h"

namespace platform {

std::string NormaliseLineBreaks(std::string_view S) {
  S = S.substr(0, S.find('\0'));
  std::string out;
  out.reserve(S.size() + S.size() / 32 + 2);
  std::size_t lineStart = 0;
  const std::size_t n = S.size();
  while (lineStart < n) {
    std::size_t end = S.find_first_of("\r\n", lineStart);
    if (end == std::string_view::npos) end = n;
    out.append(S.data() + lineStart, end - lineStart);
    out.append("\r\n");
    if (end < n && S[end] == '\r' && end + 1 < n && S[end + 1] == '\n')
      lineStart = end + 2;
    else
      lineStart = end + 1;
  }
  return out;
}

void TStringList::LoadFromFile(const std::string& FileName) {
  text_ = NormaliseLineBreaks(ReadWholeFile(FileName));
}

void TStringList::SetText(std::string_view Value) { text_ = NormaliseLineBreaks(Value); }

void TStringList::SaveToFile(const std::string& FileName) const {
  WriteWholeFile(FileName, text_);
}

}  // namespace platform
