// The tables of the command string's control codes and option codes (ControlCodes.h).
#include "scrub/ControlCodes.h"

#include <cctype>
#include <string>

#include "scrub/StringsOps.h"

namespace scrub {

namespace {

using namespace StringsOps;

// The view points at the caller's own character, so pass a constant that outlives the table, not a
// temporary.
constexpr std::string_view One(const char& c) { return std::string_view(&c, 1); }

// Letters is only the prefix that selects a row, while Token is the text replaced: "DX" selects
// the ::DUS row, though "::DX" does not hold that token.
constexpr ControlCode kControlCodes[] = {
    {"CR", "::CR", One(cCR)}, {"D", "::DUS", One(cDUS)}, {"LB", "::LB", One(cLB)},
    {"LF", "::LF", One(cLF)}, {"LP", "::LP", One(cLP)},  {"NU", "::NUL", ""},
    {"Q", "::QD", One(cQD)},  {"RB", "::RB", One(cRB)},  {"RP", "::RP", One(cRP)},
    {"SL", "::SL", One(cSL)}, {"SP", "::SP", One(cSP)},  {"SR", "::SR", One(cSR)},
    {"VL", "::VL", One(cVL)},
};

// Looked up before the control codes, so letters that also begin a control code would hide it. The
// third letter, as in ENF or ENT, is left to ApplyOption.
constexpr OptionCode kOptionCodes[] = {
    {"CN", Option::Count},       {"EN", Option::EndText},   {"RC", Option::ReplaceCase},
    {"SO", Option::StopOnError}, {"ST", Option::StartText}, {"VI", Option::Visibility},
};

// Only Code is raised to upper case, so Letters must be capitals already.
bool BeginsWithLetters(std::string_view Code, std::string_view Letters) {
  if (Code.size() < Letters.size()) return false;
  for (std::size_t i = 0; i < Letters.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(Code[i])) != Letters[i]) return false;
  return true;
}

template <class Entry, std::size_t N>
const Entry* Find(const Entry (&table)[N], std::string_view Code) {
  for (const Entry& entry : table)
    if (BeginsWithLetters(Code, entry.Letters)) return &entry;
  return nullptr;
}

}  // namespace

const ControlCode* FindControlCode(std::string_view Code) { return Find(kControlCodes, Code); }

const OptionCode* FindOptionCode(std::string_view Code) { return Find(kOptionCodes, Code); }

}  // namespace scrub
