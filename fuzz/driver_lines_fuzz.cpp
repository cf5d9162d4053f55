// Driver command lines: every line of any input gets exactly one answer (or none for a blank
// or comment line), well-formed JSON with an "ok" member, and the run never crashes.
//
// Each input plays on an app of its own (a fresh world, records and store in memory), so an
// input runs exactly as it would alone; the one thing kept across inputs is the content,
// read and decoded once: decoding the game's pictures was most of what an input cost.
//
// Lines that would legitimately run for a long simulated time (many frames, long waits) are
// passed with their counts scaled down, and every frame is a tenth of a second, so the fuzzer
// spends its time on variety, not on frames.
#include <cstdlib>
#include <memory>
#include <string>

#include "common/app.h"
#include "fuzz_common.h"
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"

namespace {

constexpr double kMaxFrames = 20;
constexpr double kMaxSeconds = 2;
constexpr float kDt = 0.1f;

// Caps the members that set how long a command runs; answers the line to send.
std::string Bounded(std::string_view line) {
  crease::Json c = crease::Json::parse(line, nullptr, false);
  if (c.is_discarded() || !c.is_object()) return std::string(line);
  bool changed = false;
  auto cap = [&](const char* name, double limit) {
    auto it = c.find(name);
    if (it != c.end() && it->is_number() && it->get<double>() > limit) {
      *it = limit;
      changed = true;
    }
  };
  cap("n", kMaxFrames);
  cap("seconds", kMaxSeconds);
  cap("timeout", kMaxSeconds);
  return changed ? c.dump() : std::string(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = crease::fuzz::AsText(data, size);
  crease::App::Options options;
  options.ContentDir = CREASE_CONTENT_DIR;
  options.SharedResources = crease::fuzz::SharedContent();
  options.Now = crease::DateTime::Parse("2026-01-01T12:00:00+00:00").value;
  std::string error;
  std::unique_ptr<crease::App> app = crease::App::Create(options, error);
  if (!app) std::abort();
  for (auto& onCreated : crease::DriverHooks::Global().OnAppCreated) onCreated(*app);
  auto log = std::make_shared<crease::CaptureLogSink>();
  crease::Log::AddSink(log);
  {
    crease::HeadlessDriver driver(*app, kDt, log);
    size_t start = 0;
    while (start <= input.size() && !driver.QuitRequested()) {
      size_t end = input.find('\n', start);
      if (end == std::string_view::npos) end = input.size();
      const std::string line = Bounded(input.substr(start, end - start));
      if (auto answer = driver.HandleLine(line)) {
        crease::Json parsed = crease::Json::parse(*answer, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok")) std::abort();
        if (answer->find('\n') != std::string::npos) std::abort();  // one answer, one line
      }
      start = end + 1;
    }
  }
  crease::Log::RemoveSink(log);
  return 0;
}
