#pragma once
// The system log: subsystem "com.vantrel.app", one category per area. The
// library logs failures only, at the error level. A message is a format in
// which "%{public}s" and "%{private}s" take the arguments in order; private
// values never reach the system log in the clear ("<private>" there). Tests
// install a sink that sees the full text.
#include <functional>
#include <memory>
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

// One logger per category, made once on first use (also when several threads
// ask at the same moment) and shared after that; the same object every time.
struct Logger {
  std::string subsystem;     // "com.vantrel.app"
  LogCategory category;
  std::string categoryName;  // the category's name
  void error(std::string_view format, const std::vector<std::string>& arguments = {}) const;
  void write(LogLevel level, std::string_view format, const std::vector<std::string>& arguments = {}) const;
};
const Logger& logger(LogCategory category);
const Logger& bridge();
const Logger& session();
const Logger& policy();
const Logger& migration();
const Logger& widgets();
const Logger& notch();
const Logger& app();

// The two texts of a message: `message` with every value, `redacted` with
// private values as "<private>". "%s" and "%@" count as public; "%%" is "%".
LogEntry compose(LogCategory category, LogLevel level, std::string_view format,
                 const std::vector<std::string>& arguments);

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
  void clear();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace Log
}  // namespace vantrel
