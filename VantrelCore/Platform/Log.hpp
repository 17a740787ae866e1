#pragma once
// The system log: subsystem "com.vantrel.app", one category per area. The
// library logs failures only, at the error level. A message is a format in
// which "%{public}s" and "%{private}s" take the arguments in order; private
// values never reach the system log in the clear ("<private>" there). Tests
// install a sink that sees the full text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

enum class LogCategory { bridge, session, policy, migration, widgets, notch, app };

enum class LogLevel { debug, info, error, fault };

struct LogEntry {
  std::string subsystem;     // "com.vantrel.app"
  LogCategory category;
  LogLevel level;
  std::string message;       // every value filled in
  std::string redacted;      // private values as "<private>"
};

namespace Log {

inline constexpr const char* kSubsystem = "com.vantrel.app";
std::string categoryName(LogCategory category);

void error(LogCategory category, std::string_view format, const std::vector<std::string>& arguments = {});
void write(LogCategory category, LogLevel level, std::string_view format,
           const std::vector<std::string>& arguments = {});

// Replaces the system log by `sink` (nullptr restores syslog). Thread-safe.
using Sink = std::function<void(const LogEntry&)>;
void setSink(Sink sink);

// A sink that records entries while it lives (tests).
class Capture {
 public:
  Capture();
  ~Capture();
  std::vector<LogEntry> entries() const;
};

}  // namespace Log
}  // namespace vantrel
