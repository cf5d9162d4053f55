#include "puzzle/my_func.h"

#include <optional>
#include <sstream>

namespace crease {

namespace {

std::locale EnvironmentLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    // The environment names a locale this machine does not have.
    return std::locale::classic();
  }
}

std::optional<std::locale>& Display() {
  static std::optional<std::locale> locale;
  return locale;
}

}  // namespace

const std::locale& MyFunc::DisplayLocale() {
  std::optional<std::locale>& l = Display();
  if (!l) l = EnvironmentLocale();
  return *l;
}

void MyFunc::SetDisplayLocale(const std::locale& locale) { Display() = locale; }

std::string MyFunc::FormatMoney(int amount) { return FormatMoney(amount, DisplayLocale()); }

std::string MyFunc::FormatMoney(int amount, const std::locale& locale) {
  // The stream's number formatting applies the locale's numpunct grouping and separator and
  // handles the sign (the lowest int included) without any arithmetic of our own.
  std::ostringstream os;
  os.imbue(locale);
  os << amount;
  return os.str();
}

}  // namespace crease
