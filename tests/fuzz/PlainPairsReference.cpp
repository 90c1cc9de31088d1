/*
 * Works out the expected output by applying the pairs one after another to the whole text, so a
 * later pair also sees what earlier ones put in. Split serves both levels, cutting the command
 * string at "|" and each element at "=".
 */
#include "tests/fuzz/PlainPairsReference.h"

namespace reference {

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : s) {
    if (c == sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // Only text after the last separator is still pending here: "a||" has already given "a" and an
  // empty part.
  if (!s.empty() && s.back() != sep) parts.push_back(part);
  return parts;
}

Pair PairOf(const std::string& element) {
  const std::vector<std::string> parts = Split(element, '=');
  Pair pair;
  // Split drops one trailing "=", so "a=" has a single part and is no pair, while "a==" is one
  // with an empty right side.
  if (parts.size() < 2) return pair;
  pair.present = true;
  pair.left = parts[0];
  for (std::size_t k = 1; k < parts.size(); ++k) pair.right += (k > 1 ? "=" : "") + parts[k];
  return pair;
}

std::string Lines(const std::string& text) {
  const std::string t = text.substr(0, text.find('\0'));
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' || t[i] == '\n') {
      out += "\r\n";
      // Skips the LF of a CR LF, which would otherwise count as a second line end.
      if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      out += t[i];
    }
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

namespace {

// Every occurrence from left to right, none overlapping, the new text not searched again.
std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t at = 0;
  // An empty from would match at the same place forever; the caller rules it out. Replacing "aa"
  // by "b" in "aaa" gives "ba".
  for (std::size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size()) {
    out.append(s, at, hit - at);
    out += to;
  }
  out.append(s, at, std::string::npos);
  return out;
}

}  // namespace

Expected PlainPairsApplied(const std::string& commStr, const std::string& raw) {
  const std::vector<std::string> elements = Split(commStr, '|');
  Expected e;
  std::string text = Lines(raw);
  for (std::size_t i = 0; i < elements.size() && i < kAppliedPairs; ++i) {
    const Pair pair = PairOf(elements[i]);
    if (pair.present && !pair.left.empty()) text = ReplaceAll(text, pair.left, pair.right);
  }
  // A pair can insert or remove line-end characters, so the result is normalised again.
  e.output = Lines(text);
  // Element 100 is read but not applied, so a left side there already means too many; beyond it,
  // even an element without "=" does.
  if (elements.size() >= kTableSlots) {
    const Pair last = PairOf(elements[kTableSlots - 1]);
    e.tooManyEntries = last.present && !last.left.empty();
  }
  for (std::size_t i = kTableSlots; i < elements.size(); ++i)
    if (!elements[i].empty()) e.tooManyEntries = true;
  return e;
}

}  // namespace reference
