// Browser backend of the operating-system port.
// Supports: new tabs (noopener), navigator.onLine, navigator.vibrate, the page's wake lock.
// Limits: popup blockers may refuse a tab opened outside a tap; no launching of other apps.
// Needs: Emscripten (EM_JS) and the page's window.creaseVibrate / window.creaseKeepAwake.
#include "web/web_os.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

namespace crease {
namespace {

EM_JS(int, crease_os_online, (), { return navigator.onLine === false ? 0 : 1; });

EM_JS(int, crease_os_open, (const char* address), {
  try {
    window.open(UTF8ToString(address), '_blank', 'noopener,noreferrer');
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, crease_os_vibrate, (int ms), {
  if (window.creaseVibrate) window.creaseVibrate(ms);
});

EM_JS(void, crease_os_keep_awake, (int on), {
  if (window.creaseKeepAwake) window.creaseKeepAwake(!!on);
});

constexpr const char* kMarketPrefix = "market://details?id=";

}  // namespace

std::string WebOs::BrowserAddress(const std::string& url) {
  if (!IsOpenableUrl(url)) return {};
  if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) return url;
  if (url.rfind(kMarketPrefix, 0) == 0) {
    std::string package = url.substr(std::char_traits<char>::length(kMarketPrefix));
    if (!IsValidPackageName(package)) return {};
    return "https://play.google.com/store/apps/details?id=" + package;
  }
  return {};
}

bool WebOs::IsNetworkReachable() const { return crease_os_online() == 1; }

bool WebOs::OpenUrl(const std::string& url) {
  std::string address = BrowserAddress(url);
  if (address.empty()) return false;
  return crease_os_open(address.c_str()) == 1;
}

void WebOs::SetScreenNeverSleeps(bool never) { crease_os_keep_awake(never ? 1 : 0); }

void WebOs::Vibrate(int milliseconds) {
  if (milliseconds > 0) crease_os_vibrate(std::min(milliseconds, 5000));
}

}  // namespace crease
