#pragma once
// Tagged logging. Every line goes to stderr (unless silenced) and to any attached sink: the
// window build adds a log file in the data directory, tests attach a capture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::core {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string tag;      // "" for untagged lines
  std::string message;  // without the tag
};

class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Info(std::string_view tag, std::string_view message);
  static void Warning(std::string_view tag, std::string_view message);
  static void Error(std::string_view tag, std::string_view message);
  static void Write(LogLevel level, std::string_view tag, std::string_view message);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Opens (appends to) a log file; lines written before stay only on stderr.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // Stderr output is on by default; tests that expect errors may turn it down.
  static void SetStderrLevel(LogLevel minimum);
  static void SetStderrEnabled(bool enabled);
};

// Collects log lines while it lives; for tests that assert on what was logged.
class LogCapture {
 public:
  explicit LogCapture(bool silenceStderr = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int sinkId_ = -1;
  bool restoredStderr_ = false;
};

}  // namespace engine::core
