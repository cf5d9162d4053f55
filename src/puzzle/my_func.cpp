#include "puzzle/my_func.h"

#include <sstream>

namespace crease {

std::string MyFunc::FormatMoney(int amount) { return FormatMoney(amount, std::locale()); }

std::string MyFunc::FormatMoney(int amount, const std::locale& locale) {
  // The stream's number formatting applies the locale's numpunct grouping and separator and
  // handles the sign (the lowest int included) without any arithmetic of our own.
  std::ostringstream os;
  os.imbue(locale);
  os << amount;
  return os.str();
}

}  // namespace crease
