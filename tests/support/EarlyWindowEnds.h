// Runs whose window ends before the text does, which once gave wrong bytes: the window's end and
// the text's closing line break were mixed up, inside a CR LF, on a lone line break, before a
// pair's match. Each with the ModData.txt it must give.
#pragma once

#include <string>
#include <vector>

struct EarlyWindowEnd {
  std::string raw, command, output;
};

inline const std::vector<EarlyWindowEnd>& EarlyWindowEnds() {
  static const std::vector<EarlyWindowEnd> runs = {
      {"Hello\r\nWorld\r\nBye", "::CNT=7|::LF=_|::CR=_", "Hello__\r\n"},
      {"Hello\r\nWorld\r\nBye", "::CNT=12|::LF=_|::CR=_", "Hello__World\r\n"},
      {"a\nb", "::CNT=2", "a\r\n"},
      {"a\rb", "::CNT=2|::CR=X", "aX\r\n"},
      {"AbcdEf", "::CR=e|::CNT=3", "Abc\r\n"},
      {"Abcd\r\nEf", "::CR=e|::ENT=d", "Abcde\r\n"},
  };
  return runs;
}
