#pragma once
// Names for the cases of parameterised tests. Without a name generator a case is named after
// the raw bytes of its parameter, which say nothing and, where the parameter holds a pointer,
// change from one run to the next.
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace crease::testsupport {

/// "first level of the shipped order" -> "FirstLevelOfTheShippedOrder": letters and digits
/// only (all a test name may hold), each word starting with a capital.
inline std::string CaseName(std::string_view words) {
  std::string out;
  bool wordStart = true;
  for (char c : words) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u)) {
      wordStart = true;
      continue;
    }
    out += wordStart ? static_cast<char>(std::toupper(u)) : c;
    wordStart = false;
  }
  return out;
}

/// A number as a test name may hold it: -180 -> "m180", 0.31 -> "0_31".
inline std::string NumberInName(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  std::string out;
  for (const char* c = text; *c; ++c) out += *c == '-' ? 'm' : *c == '.' ? '_' : *c;
  return out;
}

}  // namespace crease::testsupport
