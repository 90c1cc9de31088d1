// Random runs for comparing the program with the model: command strings of pairs, control codes
// in every form and options with good and bad values; texts of a few characters with every kind
// of line break; answers to the boxes. The draws lean towards places where the rules meet: the
// texts use small alphabets, search texts and pairs are taken from the text itself, and counts
// and positions fall on line breaks and on the text's end.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/model/Characters.h"
#include "tests/model/Model.h"

namespace model {

struct DrawChoices {
  std::vector<Page> pages = {Page::Windows1252, Page::Utf8, Page::Big5};
  bool answers = true;  // false: every box takes its default button
  // From this many bytes, up to 64 KiB more: the text drawn is repeated to such a size and the
  // command string has many pairs, so that the program cuts its pairs into runs on several
  // cores. 0: a text of a few characters.
  std::size_t largeFrom = 0;
};

class RunDrawer {
 public:
  explicit RunDrawer(std::uint64_t seed) : random_(seed) {}

  Run Draw(const DrawChoices& choices) {
    Run run;
    run.page = choices.pages[Below(choices.pages.size())];
    run.text = DrawText(run.page);
    if (choices.largeFrom > 0) {
      const std::size_t wanted = choices.largeFrom + Below(65536);
      const std::string unit = run.text.empty() ? std::string("a\r\n") : run.text;
      run.text.reserve(wanted + unit.size());
      while (run.text.size() < wanted) run.text += unit;
    }
    read_ = FileText(run.text);
    run.command = DrawCommand(run.page, choices.largeFrom > 0);
    if (choices.answers) {
      const std::size_t count = Below(4);
      for (std::size_t i = 0; i < count; ++i)
        run.answers.push_back(OneIn(3) ? Button::Abort : OneIn(2) ? Button::Ok : Button::Retry);
    }
    return run;
  }

 private:
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  template <typename T>
  const T& Any(const std::vector<T>& from) { return from[Below(from.size())]; }

  // Characters of each page: ASCII letters in both cases, line breaks, the command string's
  // separators, letters beyond ASCII in both cases, and bytes that form no character.
  static const std::vector<std::string>& Pieces(Page page) {
    static const std::vector<std::string> w1252 = {
        "a", "b", "A", "B", "ab", "x", " ", "|", "=", ":", "\xE4", "\xC4", "\xFF", "\x9F", "\x9A", "\x8A",
        "\xB5", "\xDF", "\xF7", "\xD7"};
    static const std::vector<std::string> utf8 = {
        "a", "b", "A", "B", "ab", "i", "I", " ", "|", "=", ":",
        "\xC3\xA4", "\xC3\x84",  // ä Ä
        "\xD0\xB6", "\xD0\x96",  // ж Ж
        "\xC4\xB1", "\xC5\xBF",  // dotless i, long s
        "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80",
        "\xC3", "\xA4", "\xED\xA0\x80", "\xC0\x80", "\xF4\x90\x80\x80", "\xE2\x82"};
    static const std::vector<std::string> big5 = {
        "a", "b", "A", "B", "ab", " ", "|", "=", ":", "\\",
        "\xA4\x61", "\xA4\x41", "\xA4\x7C", "\xA4\x40",  // trail bytes a, A, |
        "\xA2\xE9", "\xA2\xCF",                          // full-width a, A
        "\xA3\x5C", "\xA3\x44",                          // alpha, Alpha (the first ends in "\")
        "\xA4", "\x81\x40", "\xA4\x3D", "\xA4\x3A", "\xFF", "\x80"};
    switch (page) {
      case Page::Windows1252: return w1252;
      case Page::Utf8: return utf8;
      case Page::Big5: return big5;
    }
    return w1252;
  }

  static const std::vector<std::string>& LineBreaks() {
    static const std::vector<std::string> breaks = {"\r\n", "\r\n", "\r", "\n", "\n\r", "\r\r\n"};
    return breaks;
  }

  std::string DrawText(Page page) {
    if (OneIn(20)) return "";
    if (OneIn(20)) return Any(Pieces(page)).substr(0, 1);
    std::size_t length = 1 + Below(OneIn(20) ? 200 : 16);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      if (OneIn(4)) text += Any(LineBreaks());
      else if (OneIn(60)) text += std::string(1, '\0');
      else text += Any(Pieces(page));
    }
    if (OneIn(3)) text += Any(LineBreaks());
    // Now and then past the program's largest pieces (64 KiB), so that a piece boundary of the
    // normal build falls inside a match or a line break as well.
    if (OneIn(400)) {
      const std::size_t wanted = 65536 - 8 + Below(16);
      const std::string unit = text.empty() ? std::string("a\r\n") : text;
      while (text.size() < wanted) text += unit;
      text.resize(wanted);
    }
    return text;
  }

  // A stretch of the text as read, for search texts and pairs that will be found.
  std::string FromText() {
    if (read_.empty()) return "a";
    const std::size_t at = Below(read_.size());
    return read_.substr(at, 1 + Below(std::min<std::size_t>(4, read_.size() - at)));
  }

  // The bytes written as they may stand in a command string: "|" and "=" always as codes, line
  // breaks and some other characters as codes at times, and ASCII letters' case flipped now and
  // then. A character of several bytes stays whole, or is written byte by byte as number codes.
  std::string AsCommandText(const std::string& bytes, Page page, bool flipCase = false) {
    std::string written;
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t length = CharLength(page, bytes, i);
      if (length > 1) {
        if (OneIn(6))
          for (std::size_t k = 0; k < length; ++k)
            written += "::" + std::to_string(static_cast<unsigned char>(bytes[i + k]));
        else
          written += bytes.substr(i, length);
        i += length;
        continue;
      }
      const unsigned char c = static_cast<unsigned char>(bytes[i++]);
      if (c == '|') written += OneIn(2) ? "::VL" : "::124";
      else if (c == '=') written += "::61";
      else if (c == '\r') written += OneIn(4) ? "::13" : "::CR";
      else if (c == '\n') written += OneIn(4) ? "::10" : "::LF";
      else if (c == ' ' && OneIn(2)) written += "::SP";
      else if (c == ':' && OneIn(2)) written += "::58";
      else if (c == '\0') written += "::0";
      else if (c >= 0x80 && OneIn(6)) written += "::" + std::to_string(c);
      else if (flipCase && std::isalpha(c) && OneIn(2)) written += static_cast<char>(c ^ 0x20);
      else written += static_cast<char>(c);
    }
    return written;
  }

  std::string Code() {
    static const std::vector<std::string> named = {
        "::CR", "::LF", "::SP", "::QD", "::LP", "::RP", "::LB", "::RB", "::DUS", "::SL", "::SR", "::VL", "::NUL"};
    static const std::vector<std::string> odd = {
        "::cr", "::sp", "::Lf", "::nul", "::13", "::10", "::0", "::256", "::65", "::321", "::065", "::1310",
        "::228", "::196", "::164", "::97", "::124", "::61", "::58", "::99999999999", "::4294967297",
        "::D", "::Q", "::NU", "::N", "::C", "::S", "::E", "::R", "::XY", "::Z", "::", ":::SP", "::SPACE",
        "::CRLF", "::NULL", "::DU", "::QX", "::RC", "::VI"};
    return OneIn(5) ? Any(odd) : Any(named);
  }

  std::string Text(Page page) {
    std::string text;
    const std::size_t parts = Below(4);
    for (std::size_t i = 0; i < parts; ++i) {
      if (OneIn(3)) text += Code();
      else if (OneIn(2)) text += AsCommandText(FromText(), page);
      else text += Any(Pieces(page));
    }
    return text;
  }

  // An option's code: its name, two letters, or extra letters, in either case.
  std::string OptionCode(const std::string& name) {
    std::string code = name;
    if (OneIn(8)) code = code.substr(0, 2);
    else if (OneIn(10)) code += Any(std::vector<std::string>{"X", "T", "ART", "EXT", "F"});
    if (OneIn(4))
      for (char& c : code)
        if (OneIn(2)) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (OneIn(15)) code = Any(std::vector<std::string>{"STX", "START", "ENDTEXT", "EN", "ST", "Sx"});
    return "::" + code;
  }

  // A number near the places where the window's rules meet: line breaks and the text's end.
  std::string Number() {
    std::vector<std::int64_t> near = {0, 1, 2, 3, -1, -5, static_cast<std::int64_t>(read_.size()),
                                      static_cast<std::int64_t>(read_.size()) + 1,
                                      static_cast<std::int64_t>(read_.size()) - 1,
                                      static_cast<std::int64_t>(read_.size()) + 2,
                                      2147483647, -2147483648LL};
    for (std::size_t i = 0; i < read_.size(); ++i)
      if (read_[i] == '\r' || read_[i] == '\n')
        for (int d = 0; d <= 2; ++d) near.push_back(static_cast<std::int64_t>(i) + d);
    const std::int64_t n = Any(near);
    const std::string digits = std::to_string(n < 0 ? -n : n);
    switch (Below(12)) {
      case 0: return std::string(1 + Below(3), ' ') + (n < 0 ? "-" : "+") + digits;
      case 1: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%s%s%llX", n < 0 ? "-" : "", OneIn(2) ? "$" : OneIn(2) ? "0x" : "0X",
                      static_cast<unsigned long long>(n < 0 ? -n : n));
        return hex;
      }
      case 2: return Any(std::vector<std::string>{
            "abc", "3 ", "", "-", "$", "0x", "2147483648", "-2147483649", "$100000000", "1::48",
            "$FFFFFFFF", "$80000000", "-$1F", "08", "3.0", "1e3", "\t3", "+-3", "0x1g", "$ff", "::CNT"});
      default: return (n < 0 ? "-" : "") + digits;
    }
  }

  std::string OptionValue(const std::string& name, Page page) {
    if (name == "CNT" || name == "STP") return Number();
    if (name == "RCS" || name == "SOE" || name == "VIS")
      return Any(std::vector<std::string>{"F", "f", "False", "T", "t", "True", "", "x", "::CR"});
    // A start or end text: mostly one that the text holds.
    if (OneIn(6)) return Any(std::vector<std::string>{"zz", "", "::XY", "::SP"}) + Text(page);
    return AsCommandText(FromText(), page, true);
  }

  std::string Option(Page page) {
    static const std::vector<std::string> names = {"CNT", "STP", "STT", "STF", "ENT", "ENF", "RCS", "SOE", "VIS"};
    const std::string name = Any(names);
    const std::string code = OptionCode(name);
    const std::string value = OptionValue(name, page);
    switch (Below(10)) {
      case 0: return AsCommandText(FromText(), page) + "=" + code;  // on the right: takes itself
      case 1: return "x" + code + "y=" + value;
      default: return code + "=" + value;
    }
  }

  std::string Junk() {
    static const std::vector<std::string> junk = {
        "", "=", "a=", "==", "=x", "a=b=c", "a==b", "a=b==", "::", "::S", ":::SP", "a::b=X", "===",
        "x::SOE=F", "::SOE=F", "::soe=f", "::SOE=T", "abc"};
    return Any(junk);
  }

  std::string Pair(Page page) {
    std::string left = OneIn(3) ? Text(page) : AsCommandText(FromText(), page);
    std::string right = Text(page);
    if (OneIn(8)) right.append("=").append(Text(page));  // a replacement with "=" in it
    if (OneIn(10)) right += "=";             // dropped as the element's last "="
    return left + "=" + right;
  }

  std::string Element(Page page) {
    switch (Below(10)) {
      case 0: case 1: case 2: return Option(page);
      case 3: return Junk();
      default: return Pair(page);
    }
  }

  // Many pairs, most of which the program may make in one scan: each pattern begins with a byte
  // of the text that no other pattern begins with, so that few of them overlap, and the
  // replacements are short; a few pairs take their texts anywhere, so that some interact.
  std::vector<std::string> ManyPairs(Page page) {
    std::vector<char> firsts;
    for (const char c : read_)
      if (static_cast<unsigned char>(c) < 0x80 && c != '\0' &&
          std::find(firsts.begin(), firsts.end(), c) == firsts.end())
        firsts.push_back(c);
    std::shuffle(firsts.begin(), firsts.end(), random_);
    std::vector<std::string> elements;
    const std::size_t count = 8 + Below(40);
    for (std::size_t i = 0; i < count; ++i) {
      if (firsts.empty() || OneIn(8)) {
        elements.push_back(Pair(page));
        continue;
      }
      std::string left(1, firsts[i % firsts.size()]);
      if (!OneIn(3) && !read_.empty()) left += read_.substr(Below(read_.size()), 1 + Below(2));
      std::string right = OneIn(4) ? "" : std::string(1 + Below(3), "XYZ#"[Below(4)]);
      elements.push_back(AsCommandText(left, page) + "=" + AsCommandText(right, page));
    }
    return elements;
  }

  // A window and little else: a start, an end, and pairs that show where the line breaks went.
  std::vector<std::string> WindowElements(Page page) {
    std::vector<std::string> elements;
    switch (Below(3)) {
      case 0: elements.push_back("::STT=" + AsCommandText(FromText(), page)); break;
      case 1: elements.push_back("::STP=" + Number()); break;
      default: break;
    }
    if (OneIn(2)) elements.push_back("::CNT=" + Number());
    else elements.push_back(std::string(OneIn(4) ? "::ENF=" : "::ENT=") + AsCommandText(FromText(), page, true));
    if (OneIn(2)) elements.push_back("::CR=_");
    if (OneIn(2)) elements.push_back("::LF=~");
    if (OneIn(3)) elements.push_back(Pair(page));
    std::shuffle(elements.begin(), elements.end(), random_);
    return elements;
  }

  std::string DrawCommand(Page page, bool manyPairs) {
    if (!manyPairs && OneIn(200)) return "";
    std::vector<std::string> elements;
    if (manyPairs) {
      elements = ManyPairs(page);
    } else if (OneIn(4)) {
      elements = WindowElements(page);
    } else if (OneIn(6)) {
      elements = ManyPairs(page);
    } else if (OneIn(20)) {
      // Around the pair table's end: mostly empty elements up to it, a few with text.
      const std::size_t count = 99 + Below(8);
      elements.assign(count, "");
      for (std::size_t i = 0; i < 3; ++i) elements[Below(count)] = Element(page);
      for (std::size_t i = 98; i < count; ++i)
        if (OneIn(2)) elements[i] = Element(page);
    } else {
      const std::size_t count = 1 + Below(6);
      for (std::size_t i = 0; i < count; ++i) elements.push_back(Element(page));
    }
    if (OneIn(3)) elements.push_back(OneIn(4) ? "::SOE=T" : "::SOE=F");
    std::string command;
    for (std::size_t i = 0; i < elements.size(); ++i) command += (i ? "|" : "") + elements[i];
    if (OneIn(15)) command += Any(std::vector<std::string>{"|", "||", "=", "::", "::S"});
    return command;
  }

  std::mt19937_64 random_;
  std::string read_;  // the text of the run being drawn, as read from its file
};

}  // namespace model
