/*
 * Sends log lines to a process-wide list of sinks, or to the innermost diversion while one is
 * active. The static Log methods all pass through Write, which makes that choice. The scoped
 * classes add their sinks or diversion on construction and take them out on destruction, and
 * shared ownership keeps a sink alive while it is listed.
 */
#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace crease {
namespace {
std::vector<std::shared_ptr<LogSink>>& Sinks() {
  // A function-local static is built on first use, so logging works even from the initialisers of
  // other static objects.
  static std::vector<std::shared_ptr<LogSink>> sinks;
  return sinks;
}
std::vector<std::shared_ptr<LogSink>>& Diversions() {
  static std::vector<std::shared_ptr<LogSink>> diversions;
  return diversions;
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "log";
}

void Log::Info(std::string_view line) { Write(LogLevel::Log, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  if (!Diversions().empty()) {
    // This copy of the pointer keeps the sink alive even if the diversion ends during the write.
    std::shared_ptr<LogSink> to = Diversions().back();
    to->Write(level, line);
    return;
  }
  // Copy so that a sink removing itself (or adding another) while writing is harmless.
  auto sinks = Sinks();
  for (auto& sink : sinks) sink->Write(level, line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  if (sink) Sinks().push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& sinks = Sinks();
  // Removes every registration of the sink, so one that was added twice stops receiving lines
  // after a single call.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::ClearSinks() { Sinks().clear(); }

ScopedLogDivert::ScopedLogDivert(std::shared_ptr<LogSink> sink) : _sink(std::move(sink)) { Diversions().push_back(_sink); }

ScopedLogDivert::~ScopedLogDivert() {
  auto& d = Diversions();
  // Searches from the back, so when the same sink is diverted to twice the inner entry goes first.
  // A reverse iterator's base() points one past its element, hence the std::next before erasing.
  auto it = std::find(d.rbegin(), d.rend(), _sink);
  if (it != d.rend()) d.erase(std::next(it).base());
}

void StderrLogSink::Write(LogLevel level, std::string_view line) {
  if (level == LogLevel::Log) {
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  } else {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(line.size()), line.data());
  }
}

FileLogSink::FileLogSink(const std::string& path) { _file = std::fopen(path.c_str(), "a"); }
FileLogSink::~FileLogSink() {
  if (_file) std::fclose(_file);
}
void FileLogSink::Write(LogLevel level, std::string_view line) {
  // If the file could not be opened, lines are dropped silently.
  if (!_file) return;
  std::fprintf(_file, "[%s] %.*s\n", ToString(level), static_cast<int>(line.size()), line.data());
  std::fflush(_file);
}

void CaptureLogSink::Write(LogLevel level, std::string_view line) {
  _lines.push_back({level, std::string(line)});
}

std::vector<std::string> CaptureLogSink::Texts() const {
  std::vector<std::string> out;
  out.reserve(_lines.size());
  for (auto& l : _lines) out.push_back(l.text);
  return out;
}

std::vector<CaptureLogSink::Line> CaptureLogSink::Take() {
  std::vector<Line> out;
  out.swap(_lines);
  return out;
}

// Count compares whole lines, so "won" does not match a line "level won".
bool CaptureLogSink::Contains(std::string_view text) const { return Count(text) > 0; }

size_t CaptureLogSink::Count(std::string_view text) const {
  return static_cast<size_t>(std::count_if(_lines.begin(), _lines.end(),
                                           [&](const Line& l) { return l.text == text; }));
}

ScopedLogSinks::ScopedLogSinks(std::vector<std::shared_ptr<LogSink>> sinks) : _sinks(std::move(sinks)) {
  for (const auto& sink : _sinks) Log::AddSink(sink);
}
ScopedLogSinks::~ScopedLogSinks() {
  for (const auto& sink : _sinks) Log::RemoveSink(sink);
}

ScopedLogCapture::ScopedLogCapture() : _sink(std::make_shared<CaptureLogSink>()) { Log::AddSink(_sink); }
ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(_sink); }

}  // namespace crease
