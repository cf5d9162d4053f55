#pragma once
// Small text helpers of the game.
#include <locale>
#include <string>

namespace crease {

class MyFunc {
 public:
  MyFunc() = delete;

  /// A gem amount as display text: a whole number with its digits grouped in threes by a
  /// comma ("1,234,567"), sign kept for negative amounts, no decimals. The same on every
  /// machine and in the browser: no front end sets a locale, and the player's amounts must
  /// not depend on one.
  static std::string FormatMoney(int amount);
  /// The same with the grouping and separator of a given locale.
  static std::string FormatMoney(int amount, const std::locale& locale);
};

}  // namespace crease
