// The Windows side of the command line. Windows keeps the command line in UTF-16; the ANSI copy
// (GetCommandLineA) is made with the system's "best fit", which turns a character the ANSI code
// page lacks into a look-alike: a full-width "｜" or "＝" would become a pair separator, a
// full-width quote would change how the line is split, an omega would become an O. So the wide
// line is split, and each argument is converted without best fit; a character the code page
// cannot carry is named to the program, never replaced silently.
#include <optional>
#include <string>
#include <string_view>

#include "platform/CommandLine.h"
#include "platform/FileRoutines.h"
#include "win32/Win32.h"

namespace platform {
namespace {

// The number of UTF-16 units of the character that starts at Text[At]: 2 for a surrogate pair,
// otherwise 1 (a lone surrogate too).
std::size_t CharacterLength(std::wstring_view Text, std::size_t At) {
  return IS_HIGH_SURROGATE(Text[At]) && At + 1 < Text.size() && IS_LOW_SURROGATE(Text[At + 1])
             ? 2
             : 1;
}

std::uint32_t CodePointOf(std::wstring_view Character) {
  if (Character.size() == 2)
    return 0x10000 + ((static_cast<std::uint32_t>(Character[0]) - 0xD800) << 10) +
           (static_cast<std::uint32_t>(Character[1]) - 0xDC00);
  return static_cast<std::uint32_t>(Character[0]);
}

// Wide in the code page, exactly; nullopt when some character has no bytes of its own there.
// UTF-8 carries every character but a lone surrogate, and takes neither the best-fit flag nor
// the used-default test.
std::optional<std::string> ConvertExactly(unsigned CodePage, std::wstring_view Wide) {
  if (Wide.empty()) return std::string();
  const bool utf8 = CodePage == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int units = static_cast<int>(Wide.size());
  BOOL usedDefault = FALSE;
  const int length = ::WideCharToMultiByte(CodePage, flags, Wide.data(), units, nullptr, 0,
                                           nullptr, utf8 ? nullptr : &usedDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  const int written = ::WideCharToMultiByte(CodePage, flags, Wide.data(), units, bytes.data(),
                                            length, nullptr, utf8 ? nullptr : &usedDefault);
  if (written != length || usedDefault) return std::nullopt;
  return bytes;
}

// The argument in the code page. When a character cannot be carried, the first one is named,
// and every such character is written "?" so that the text shows where they stood.
CommandLineArgument ToCodePage(std::wstring_view Wide, unsigned CodePage) {
  if (std::optional<std::string> exact = ConvertExactly(CodePage, Wide))
    return {std::move(*exact), std::nullopt};

  std::optional<UncarriedCharacter> first;
  std::wstring carried;
  for (std::size_t at = 0; at < Wide.size();) {
    const std::wstring_view character = Wide.substr(at, CharacterLength(Wide, at));
    if (ConvertExactly(CodePage, character)) {
      carried += character;
    } else {
      if (!first) first = UncarriedCharacter{CodePointOf(character), CodePage};
      carried += L'?';
    }
    at += character.size();
  }
  return {ConvertExactly(CodePage, carried).value_or(std::string()), first};
}

}  // namespace

std::vector<CommandLineArgument> SystemCommandLineArguments(int, char**) {
  const unsigned codePage = ::GetACP();
  std::vector<CommandLineArgument> args;
  for (const std::wstring& wide : SplitWideCommandLine<wchar_t>(::GetCommandLineW()))
    args.push_back(ToCodePage(wide, codePage));
  return args;
}

}  // namespace platform
