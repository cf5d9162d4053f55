#pragma once
// Small text helpers of the game.
#include <locale>
#include <string>

namespace crease {

class MyFunc {
 public:
  MyFunc() = delete;

  /// A gem amount as display text: a whole number with the digit grouping of the current
  /// global C++ locale ("1,234,567" in an English one), sign kept for negative amounts.
  static std::string FormatMoney(int amount);
  /// The same with the grouping of a given locale.
  static std::string FormatMoney(int amount, const std::locale& locale);
};

}  // namespace crease
