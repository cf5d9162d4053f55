#pragma once
/// Debug log with levels and pluggable sinks.
///
/// The game writes a few fixed lines (many prefixed "==> "); tests capture them with
/// `CaptureLogSink`, the headless driver forwards them to standard error and to its `log`
/// command. Lines are plain UTF-8 text with no trailing newline.
#include <memory>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace crease {

enum class LogLevel { Log, Warning, Error };

const char* ToString(LogLevel level);

/// A destination for log lines. Sinks are called on the thread that logs (the main thread).
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

/// Process-wide debug log. Every line goes to every registered sink, in registration order.
class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  /// Registers a sink; the log keeps it alive until removed.
  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
};

/// Writes "[level] line" to standard error. Level `Log` lines are written without a tag.
class StderrLogSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override;
};

/// Appends lines to a file, flushing after each one so a crash keeps what was written.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  void Write(LogLevel level, std::string_view line) override;

 private:
  std::FILE* _file = nullptr;
};

/// Keeps every line in memory, for tests and the driver's `log` command.
class CaptureLogSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view line) override;
  const std::vector<Line>& Lines() const { return _lines; }
  /// Only the texts, in order.
  std::vector<std::string> Texts() const;
  /// Returns the lines written since the previous call and forgets them.
  std::vector<Line> Take();
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear() { _lines.clear(); }

 private:
  std::vector<Line> _lines;
};

/// Registers sinks for the lifetime of the object, in the order given, and removes them when
/// it ends (a front end's log for the length of its run).
class ScopedLogSinks {
 public:
  explicit ScopedLogSinks(std::vector<std::shared_ptr<LogSink>> sinks);
  ~ScopedLogSinks();
  ScopedLogSinks(const ScopedLogSinks&) = delete;
  ScopedLogSinks& operator=(const ScopedLogSinks&) = delete;

 private:
  std::vector<std::shared_ptr<LogSink>> _sinks;
};

/// While it lives, every line goes to its sink alone, not to the registered ones: a tool that
/// plays levels on the side of a running game (the level doctor in the watch window) keeps
/// their lines out of the game's log. Nested diversions go to the innermost.
class ScopedLogDivert {
 public:
  explicit ScopedLogDivert(std::shared_ptr<LogSink> sink);
  ~ScopedLogDivert();
  ScopedLogDivert(const ScopedLogDivert&) = delete;
  ScopedLogDivert& operator=(const ScopedLogDivert&) = delete;

 private:
  std::shared_ptr<LogSink> _sink;
};

/// Registers a capture sink for the lifetime of the object (test helper).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  CaptureLogSink& Sink() { return *_sink; }
  bool Contains(std::string_view text) const { return _sink->Contains(text); }
  size_t Count(std::string_view text) const { return _sink->Count(text); }
  std::vector<std::string> Texts() const { return _sink->Texts(); }

 private:
  std::shared_ptr<CaptureLogSink> _sink;
};

}  // namespace crease
