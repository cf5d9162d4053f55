#include "puzzle/my_func.h"

#include <sstream>

namespace crease {

namespace {

// Groups of three with a comma, whatever locale the machine has or names.
struct GroupsOfThree : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

}  // namespace

std::string MyFunc::FormatMoney(int amount) {
  static const std::locale grouped(std::locale::classic(), new GroupsOfThree);
  return FormatMoney(amount, grouped);
}

std::string MyFunc::FormatMoney(int amount, const std::locale& locale) {
  // The stream's number formatting applies the locale's numpunct grouping and separator and
  // handles the sign (the lowest int included) without any arithmetic of our own.
  std::ostringstream os;
  os.imbue(locale);
  os << amount;
  return os.str();
}

}  // namespace crease
