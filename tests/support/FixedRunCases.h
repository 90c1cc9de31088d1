// Fixed runs of the real program: the input, the command string, and the bytes of ModData.txt
// and ScrubSemaphore.txt they give. The Linux end-to-end tests and the tests of the Windows
// program under Wine both run every case, so both programs are held to the same bytes.
//
// No case may show a message box (on Windows a box waits for its answer): a case that reports an
// error turns the dialogs off with ::SOE=F. Bytes above 0x7F are Windows-1252, the code page of
// the C locale on Linux and Wine's ANSI code page.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ExpectedTexts.h"

struct FixedRunCase {
  std::string name;
  std::string raw;      // RawData.txt
  std::string commStr;  // argument 1
  std::string out;      // ModData.txt
  std::string status = "SUCCESS\r\n";
};

inline const std::vector<FixedRunCase>& FixedRunCases() {
  static const std::vector<FixedRunCase> cases = {
      {"empty input", "", "a=b", ""},
      {"lone line feeds", "one\ntwo\nthree", "two=2", "one\r\n2\r\nthree\r\n"},
      {"no line end at the end", "xay", "a=b", "xby\r\n"},
      {"a lone carriage return", "a\rb", "b=c", "a\r\nc\r\n"},
      {"a line feed put in by a pair is written as CR LF", "ab", "b=::LF", "a\r\n\r\n"},
      {"window by start and end text", "head\r\nBEGIN body END tail\r\n",
       "::STT=BEGIN|::ENT=END|::SP=_", "BEGIN_body_END\r\n"},
      {"window by position and count", "0123456789\r\n", "::STP=3|::CNT=4", "2345\r\n"},
      {"replacement ignoring case over Windows-1252 letters", "\xE4\xC4 a\xC4z\r\n",
       "::RCS=F|\xE4=x", "xx axz\r\n"},
      {"replacement with case", "\xE4\xC4\r\n", "\xE4=x", "x\xC4\r\n"},
      {"codes for characters a command line cannot carry", "say \"hi\" | (ok)\r\n",
       "::QD=::39|::VL=::SR|::LP=::NUL|::RP=::NUL", "say 'hi' / ok\r\n"},
      {"a code from 128 on gives its own byte", "cat\r\n", "a=::233", "c\xE9t\r\n"},
      // Without case the search compares lower-case forms, and the status names the text so.
      {"a start text without case that is not found", "no such animal\r\n",
       "::STF=ZEBRA|::SOE=F", "no such animal\r\n", expected::NotFoundStatus("zebra")},
      // The stopped side keeps its text, and the pair still applies with it.
      {"loop guard", "a::b\r\n", "a=::XY|::SOE=F", "::XY::b\r\n",
       expected::CodeNotFoundStatus("::XY")},
  };
  return cases;
}
