/*
 * Fans each log line out to up to three places: stderr, an optional file and the attached sinks.
 * The shorthand calls funnel into Write, which reads its targets from one process-wide LogState.
 * LogCapture is itself just a sink that stores entries, plus a temporary switch of the shared
 * stderr flag.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace engine::core {

namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  FILE* file = nullptr;
  bool stderrEnabled = true;
  LogLevel stderrMinimum = LogLevel::Info;
};

// Built on first use, so logging from another file's static initialiser already finds a
// constructed state.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void WriteLine(FILE* out, const LogEntry& e) {
  if (e.tag.empty()) {
    std::fprintf(out, "[%s] %s\n", LevelName(e.level), e.message.c_str());
  } else {
    std::fprintf(out, "[%s] [%s] %s\n", LevelName(e.level), e.tag.c_str(), e.message.c_str());
  }
}
}  // namespace

void Log::Info(std::string_view tag, std::string_view message) {
  Write(LogLevel::Info, tag, message);
}
void Log::Warning(std::string_view tag, std::string_view message) {
  Write(LogLevel::Warning, tag, message);
}
void Log::Error(std::string_view tag, std::string_view message) {
  Write(LogLevel::Error, tag, message);
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
  LogState& s = State();
  LogEntry entry{level, std::string(tag), std::string(message)};
  // The minimum level and the enabled flag filter stderr alone; the file and the sinks receive
  // entries of every level.
  if (s.stderrEnabled && level >= s.stderrMinimum) WriteLine(stderr, entry);
  if (s.file) {
    WriteLine(s.file, entry);
    // Flushed per line so that the last lines before a crash reach the file.
    std::fflush(s.file);
  }
  if (s.sinks.empty()) return;
  // A sink may add or remove sinks; iterate a copy.
  auto sinks = s.sinks;
  // Sinks run in id order, which is the order they were added. One added by a sink during this
  // loop first sees the next entry, and one removed still gets this one.
  for (auto& [id, sink] : sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  State().sinks.erase(id);
}

bool Log::OpenFile(const std::string& path) {
  // The previous file is closed first, even if the new one then fails to open, which leaves file
  // output off.
  CloseFile();
  State().file = std::fopen(path.c_str(), "a");
  return State().file != nullptr;
}

void Log::CloseFile() {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log::SetStderrLevel(LogLevel minimum) {
  State().stderrMinimum = minimum;
}
void Log::SetStderrEnabled(bool enabled) {
  State().stderrEnabled = enabled;
}

LogCapture::LogCapture(bool silenceStderr) {
  sinkId_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
  // Only the capture that really turned stderr off turns it back on. With two nested captures the
  // inner one finds it off already, so its destructor leaves it silenced for the outer one.
  if (silenceStderr && State().stderrEnabled) {
    Log::SetStderrEnabled(false);
    restoredStderr_ = true;
  }
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sinkId_);
  if (restoredStderr_) Log::SetStderrEnabled(true);
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& e : entries_)
    if (e.message.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (auto& e : entries_)
    if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (auto& e : entries_) n += e.level == level;
  return n;
}

}  // namespace engine::core
