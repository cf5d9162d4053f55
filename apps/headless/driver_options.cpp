/*
 * Turns the driver's command-line text into checked driver options. Parsing only stores text and
 * flags in the option struct, so it must finish before Resolve reads them. Resolve then copies the
 * paths as they are and checks start time, seed, ad profile, screen and frame length in that
 * order, stopping at the first bad value.
 */
#include "headless/driver_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "platform/core/date_time.h"

namespace crease {

// CLI11 keeps references to these members, so this object must stay alive and in place until the
// command has parsed.
void DriverOptionText::AddTo(CLI::App& command, bool withScript) {
  command.add_option("--store", Store, "preference store file; created if missing (default: a fresh store in memory)");
  command.add_option("--content", Content, "content folder (default: the content shipped with the build)");
  command.add_option("--remote-config", RemoteConfig,
                     "remote-configuration document: a JSON object of key -> text (default: every fetch fails)");
  // capture_default_str puts the member's present value in the help text; a default changed after
  // this call would not show there.
  command.add_option("--now", Now, "local date-time at start, e.g. 2026-12-17T09:30:00+07:00")->capture_default_str();
  command.add_option("--seed", Seed, "seed of every random draw")->capture_default_str();
  command.add_option("--ads", Ads, "simulated ad network: fill, nofill or off")->capture_default_str();
  command.add_flag("--offline", Offline, "network reachability answers false");
  command.add_option("--screen", Screen, "device screen in pixels, WxH")->capture_default_str();
  command.add_option("--dt", Dt, "seconds per frame (default 1/60)");
  command.add_option("--analytics", Analytics, "also append every analytics event to FILE, one JSON line each");
  if (withScript) command.add_option("--script", Script, "read commands from FILE instead of standard input");
}

// Splits at the first 'x', so "1080x1920x2" fails on the leftover "x2". On false, the outputs may
// already have been overwritten.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view s, int& out) {
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && out > 0 && out <= 16384;
  };
  std::string_view all(text);
  return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

// On false, `out` keeps whatever was set before the bad option, so callers should not run with it.
bool DriverOptionText::Resolve(DriverOptions& out, std::string& error) const {
  App::Options& app = out.AppOptions;
  app.StorePath = Store;
  app.ContentDir = Content;
  app.RemoteConfigFile = RemoteConfig;
  app.Offline = Offline;
  app.AnalyticsFile = Analytics;
  out.ScriptFile = Script;

  DateTimeParseResult now = DateTime::Parse(Now);
  if (!now.value) {
    error = "--now: " + now.error;
    return false;
  }
  app.Now = *now.value;

  uint64_t seed = 0;
  // An unsigned from_chars takes no sign and reports overflow; the end-pointer test refuses
  // trailing text such as "12abc".
  auto res = std::from_chars(Seed.data(), Seed.data() + Seed.size(), seed);
  if (Seed.empty() || res.ec != std::errc() || res.ptr != Seed.data() + Seed.size()) {
    error = "--seed: '" + Seed + "' is not a whole number from 0 to 18446744073709551615";
    return false;
  }
  app.Seed = seed;

  auto ads = ParseAdsProfile(Ads);
  if (!ads) {
    error = "--ads: '" + Ads + "' is not one of fill, nofill, off";
    return false;
  }
  app.Ads = *ads;

  if (!ParseScreenSize(Screen, app.ScreenWidth, app.ScreenHeight)) {
    error = "--screen: '" + Screen + "' is not WxH in pixels (e.g. 1080x1920)";
    return false;
  }

  // Empty text leaves the frame length already in `out` unchanged.
  if (!Dt.empty()) {
    double dt = 0;
    auto r = std::from_chars(Dt.data(), Dt.data() + Dt.size(), dt);
    // from_chars also reads "inf" and "nan", hence the finite test.
    if (r.ec != std::errc() || r.ptr != Dt.data() + Dt.size() || !std::isfinite(dt) || dt <= 0 || dt > 10) {
      error = "--dt: '" + Dt + "' is not a number of seconds above 0 and at most 10";
      return false;
    }
    out.Dt = static_cast<float>(dt);
  }
  return true;
}

}  // namespace crease
