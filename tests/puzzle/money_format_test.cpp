#include <gtest/gtest.h>

#include <climits>
#include <locale>

#include "puzzle/my_func.h"

namespace crease {
namespace {

// Fixed facets, so the tests never depend on which locales the machine has installed.
struct EnglishPunct : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};
struct GermanPunct : std::numpunct<char> {
  char do_thousands_sep() const override { return '.'; }
  char do_decimal_point() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};
// Lakh grouping: the first group of three, then groups of two.
struct IndianPunct : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3\2"; }
};

std::locale With(std::numpunct<char>* facet) { return std::locale(std::locale::classic(), facet); }

TEST(MyFuncFormatMoney, GroupsDigitsByTheLocale) {
  std::locale en = With(new EnglishPunct), de = With(new GermanPunct), in = With(new IndianPunct);
  struct Case {
    const std::locale* loc;
    int amount;
    const char* text;
  } cases[] = {
      {&en, 0, "0"},
      {&en, 7, "7"},
      {&en, 999, "999"},
      {&en, 1000, "1,000"},
      {&en, 1234567, "1,234,567"},
      {&en, -5, "-5"},
      {&en, -1234567, "-1,234,567"},
      {&en, INT_MAX, "2,147,483,647"},
      {&en, INT_MIN, "-2,147,483,648"},
      {&de, 1234567, "1.234.567"},
      {&in, 12345678, "1,23,45,678"},
      {&std::locale::classic(), 1234567, "1234567"},
  };
  for (const Case& c : cases) EXPECT_EQ(MyFunc::FormatMoney(c.amount, *c.loc), c.text);
}

// What the player is shown groups in threes with a comma whatever locale the process, the
// environment or the machine has: no front end sets one, and the browser has none.
TEST(MyFuncFormatMoney, GroupsInThreesWithACommaWhateverTheLocale) {
  struct Case {
    int amount;
    const char* text;
  } cases[] = {{0, "0"},         {999, "999"},         {1000, "1,000"},
               {1234567, "1,234,567"}, {-1234567, "-1,234,567"}, {INT_MIN, "-2,147,483,648"}};
  for (const Case& c : cases) EXPECT_EQ(MyFunc::FormatMoney(c.amount), c.text);
  // A German process-wide locale must not leak into what the player is shown.
  std::locale previousGlobal = std::locale::global(With(new GermanPunct));
  const std::string underGerman = MyFunc::FormatMoney(-1234567);
  std::locale::global(previousGlobal);
  EXPECT_EQ(underGerman, "-1,234,567");
}

}  // namespace
}  // namespace crease
