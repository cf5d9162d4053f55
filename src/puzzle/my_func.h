#pragma once
// Small text helpers of the game.
#include <locale>
#include <string>

namespace crease {

class MyFunc {
 public:
  MyFunc() = delete;

  /// A gem amount as display text: a whole number with the digit grouping of the player's
  /// locale ("1,234,567" in an English one), sign kept for negative amounts, no decimals.
  static std::string FormatMoney(int amount);
  /// The same with the grouping of a given locale.
  static std::string FormatMoney(int amount, const std::locale& locale);

  /// The locale amounts are shown in. Until one is set it is the locale the environment
  /// names (LC_ALL, LC_NUMERIC, LANG), or the classic one when that names none that exists.
  /// The process-wide C++ locale is left alone on purpose: switching it would also switch
  /// the C library's, and with it how every number in the records and scene files is read.
  static const std::locale& DisplayLocale();
  static void SetDisplayLocale(const std::locale& locale);
};

}  // namespace crease
