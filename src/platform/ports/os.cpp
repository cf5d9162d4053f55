#include "platform/ports/os.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
#define CREASE_NO_PROCESSES 1
#endif

#ifndef CREASE_NO_PROCESSES
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "platform/log/log.h"

namespace crease {

bool IsOpenableUrl(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
  if (scheme != "https" && scheme != "http" && scheme != "market") return false;
  // "//host" must follow, and something after it.
  if (url.compare(colon + 1, 2, "//") != 0 || url.size() <= colon + 3) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  // An opener must never read the address as one of its own options.
  return url[0] != '-';
}

bool IsValidPackageName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  int parts = 0;
  size_t start = 0;
  while (start <= name.size()) {
    size_t dot = name.find('.', start);
    if (dot == std::string::npos) dot = name.size();
    std::string_view part(name.data() + start, dot - start);
    if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) return false;
    for (char c : part)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    ++parts;
    start = dot + 1;
  }
  return parts >= 2;
}

void DesktopOs::ReapChildren() {
#ifndef CREASE_NO_PROCESSES
  // Openers hand the address on and exit; collect them so none is left as a zombie.
  std::erase_if(_children, [](int pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
#endif
}

DesktopOs::~DesktopOs() { ReapChildren(); }

std::string StoreLink(const std::string& packageName) { return "market://details?id=" + packageName; }

bool SimulatedOs::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) return false;
  OpenedUrls.push_back(url);
  return true;
}

bool SimulatedOs::LaunchApp(const std::string& packageName) {
  if (!IsValidPackageName(packageName)) return false;
  for (const auto& p : Installed)
    if (p == packageName) {
      LaunchedApps.push_back(packageName);
      return true;
    }
  return false;
}

std::string DesktopOs::FindOpener() {
#ifdef CREASE_NO_PROCESSES
  return "";
#else
  const char* path = std::getenv("PATH");
  if (!path) return "";
#ifdef __APPLE__
  const char* names[] = {"open"};
#else
  const char* names[] = {"xdg-open"};
#endif
  std::string_view dirs(path);
  while (!dirs.empty()) {
    const size_t sep = dirs.find(':');
    std::string dir(dirs.substr(0, sep));
    dirs = sep == std::string_view::npos ? std::string_view() : dirs.substr(sep + 1);
    // An empty or relative PATH entry would run whatever sits in the current folder.
    if (dir.empty() || dir[0] != '/') continue;
    for (const char* name : names) {
      const std::string candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return "";
#endif
}

bool DesktopOs::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Refused to open an address that is not http, https or market");
    return false;
  }
#ifdef CREASE_NO_PROCESSES
  return false;
#else
  const std::string opener = FindOpener();
  if (opener.empty()) {
    Log::Warning("No program to open addresses was found on PATH");
    return false;
  }
  // A desktop has no store app: a store link opens the store's web page instead.
  std::string target = url;
  static const std::string kMarket = "market://details?id=";
  if (target.compare(0, kMarket.size(), kMarket) == 0)
    target = "https://play.google.com/store/apps/details?id=" + target.substr(kMarket.size());
  // Started directly, the address as its only argument: no shell ever reads it.
  std::string arg0 = opener;
  std::string arg1 = target;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  _children.push_back(pid);
  ReapChildren();
  return true;
#endif
}

bool DesktopOs::IsNetworkReachable() const {
#ifdef CREASE_NO_PROCESSES
  return true;
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return true;  // cannot tell: let the request itself fail
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next)
    if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
      up = true;
  freeifaddrs(list);
  return up;
#endif
}

}  // namespace crease
