/*
 * Builds log entries in two forms, full and redacted, and hands them to a replaceable sink or,
 * without one, to syslog. Calls on a Logger or the free functions meet in write, which runs
 * compose and then deliver. The sink pointer is the shared state: setSink and Capture replace it
 * under sinkMutex, and deliver copies it under the same lock. Capture puts its own sink in place
 * for its lifetime and restores the earlier one at the end.
 */
#include "VantrelCore/Platform/Log.hpp"

#include <syslog.h>

#include <mutex>

namespace vantrel::Log {

namespace {

constexpr const char* kPrivate = "<private>";

std::mutex sinkMutex;
std::shared_ptr<const Sink> currentSink;  // empty: the system log

int syslogPriority(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return LOG_DEBUG;
    case LogLevel::info: return LOG_INFO;
    case LogLevel::error: return LOG_ERR;
    case LogLevel::fault: return LOG_CRIT;
  }
  return LOG_ERR;
}

void toSystemLog(const LogEntry& entry) {
  // Only the redacted text ever reaches syslog.
  const std::string line = std::string("[") + entry.subsystem + ":" + categoryName(entry.category) + "] " +
                           entry.redacted;
  // The line is passed as an argument of "%s", so percent signs in a logged value are not read as
  // syslog conversions.
  syslog(LOG_USER | syslogPriority(entry.level), "%s", line.c_str());
}

void deliver(const LogEntry& entry) {
  // This copy keeps the sink alive through the call even if another thread replaces it. Several
  // threads may be inside one sink at a time, so a sink has to guard its own state, as Capture's
  // does.
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(sinkMutex);
    sink = currentSink;
  }
  // Called outside the lock: a sink may log or swap sinks itself.
  if (sink && *sink) {
    (*sink)(entry);
  } else {
    toSystemLog(entry);
  }
}

// Length of a conversion ("s", "@", "lld", ...) at the start of `rest`, or 0.
std::size_t conversionLength(std::string_view rest) {
  // Skips a length prefix, then wants one known letter: "lld" gives 3, "zu" 2, "s" 1. A prefix
  // with nothing after it gives 0, and so do widths and precisions such as ".2f".
  std::size_t i = 0;
  if (rest.substr(0, 2) == "ll") {
    i = 2;
  } else if (!rest.empty() && (rest[0] == 'l' || rest[0] == 'z' || rest[0] == 'h')) {
    i = 1;
  }
  if (i >= rest.size()) return 0;
  switch (rest[i]) {
    case 's':
    case '@':
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'f':
    case 'g':
    case 'c':
      return i + 1;
    default:
      return 0;
  }
}

}  // namespace

std::string categoryName(LogCategory category) {
  switch (category) {
    case LogCategory::bridge: return "bridge";
    case LogCategory::session: return "session";
    case LogCategory::policy: return "policy";
    case LogCategory::migration: return "migration";
    case LogCategory::widgets: return "widgets";
    case LogCategory::notch: return "notch";
    case LogCategory::app: return "app";
  }
  return "app";
}

// Walks the format once, writing literal text to both forms and values by their privacy.
// "%{private}s took %lld ms" with "abc" and "12" gives the message "abc took 12 ms" and the
// redacted "<private> took 12 ms". Arguments are already text, so the conversion letter does not
// change how they look.
LogEntry compose(LogCategory category, LogLevel level, std::string_view format,
                 const std::vector<std::string>& arguments) {
  LogEntry entry{kSubsystem, category, level, {}, {}};
  entry.message.reserve(format.size() + 32);
  entry.redacted.reserve(format.size() + 32);
  std::size_t next = 0;
  std::size_t i = 0;
  const auto literal = [&](std::string_view text) {
    entry.message += text;
    entry.redacted += text;
  };
  while (i < format.size()) {
    const std::size_t percent = format.find('%', i);
    if (percent == std::string_view::npos) {
      literal(format.substr(i));
      break;
    }
    literal(format.substr(i, percent - i));
    i = percent;
    if (format.substr(i, 2) == "%%") {
      literal("%");
      i += 2;
      continue;
    }
    std::size_t j = i + 1;
    // Values are public unless marked otherwise; any privacy word other than
    // "public" hides the value.
    bool isPrivate = false;
    if (j < format.size() && format[j] == '{') {
      const std::size_t close = format.find('}', j);
      // With no closing brace the rest of the format is copied as it stands and its conversions
      // take no arguments.
      if (close == std::string_view::npos) {
        literal(format.substr(i));
        break;
      }
      // The word must match exactly; an empty "%{}s" is private too.
      isPrivate = format.substr(j + 1, close - j - 1) != "public";
      j = close + 1;
    }
    const std::size_t length = conversionLength(format.substr(j));
    // Only the percent sign is consumed here, so any privacy braces behind it come out as literal
    // text, and no argument is used up.
    if (length == 0) {
      literal("%");
      ++i;
      continue;
    }
    // A conversion beyond the last argument writes an empty value, or the private mark if it is
    // private; surplus arguments are ignored.
    const std::string value = next < arguments.size() ? arguments[next] : std::string();
    ++next;
    entry.message += value;
    entry.redacted += isPrivate ? std::string(kPrivate) : value;
    i = j + length;
  }
  return entry;
}

void write(LogCategory category, LogLevel level, std::string_view format,
           const std::vector<std::string>& arguments) {
  deliver(compose(category, level, format, arguments));
}

void error(LogCategory category, std::string_view format, const std::vector<std::string>& arguments) {
  write(category, LogLevel::error, format, arguments);
}

void Logger::error(std::string_view format, const std::vector<std::string>& arguments) const {
  // Qualified because a plain write would find the member function, which takes no category.
  Log::write(category, LogLevel::error, format, arguments);
}

void Logger::write(LogLevel level, std::string_view format, const std::vector<std::string>& arguments) const {
  Log::write(category, level, format, arguments);
}

namespace {
// One instance per category, so repeated calls return a reference to the same Logger, valid until
// the statics are destroyed at exit.
template <LogCategory category>
const Logger& made() {
  // A function-local static: made on first use, exactly once, thread-safe.
  static const Logger instance{kSubsystem, category, categoryName(category)};
  return instance;
}
}  // namespace

const Logger& bridge() { return made<LogCategory::bridge>(); }
const Logger& session() { return made<LogCategory::session>(); }
const Logger& policy() { return made<LogCategory::policy>(); }
const Logger& migration() { return made<LogCategory::migration>(); }
const Logger& widgets() { return made<LogCategory::widgets>(); }
const Logger& notch() { return made<LogCategory::notch>(); }
const Logger& app() { return made<LogCategory::app>(); }

const Logger& logger(LogCategory category) {
  switch (category) {
    case LogCategory::bridge: return bridge();
    case LogCategory::session: return session();
    case LogCategory::policy: return policy();
    case LogCategory::migration: return migration();
    case LogCategory::widgets: return widgets();
    case LogCategory::notch: return notch();
    case LogCategory::app: return app();
  }
  return app();
}

void setSink(Sink sink) {
  std::shared_ptr<const Sink> fresh;
  // An empty function leaves the pointer null, which brings the system log back.
  if (sink) fresh = std::make_shared<const Sink>(std::move(sink));
  std::lock_guard lock(sinkMutex);
  currentSink = std::move(fresh);
}

// --- Capture ----------------------------------------------------------------

struct Capture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
  std::shared_ptr<const Sink> previous;
};

Capture::Capture() : state_(std::make_shared<State>()) {
  auto fresh = std::make_shared<const Sink>([state = state_](const LogEntry& entry) {
    std::lock_guard lock(state->mutex);
    state->entries.push_back(entry);
  });
  // The old sink is saved and replaced under one lock, so no setSink call can fall between the two
  // steps and be lost.
  std::lock_guard lock(sinkMutex);
  state_->previous = std::move(currentSink);
  currentSink = std::move(fresh);
}

// Puts back the sink found at construction, whatever is installed by now: a sink set during the
// capture is dropped, and nested captures must end in reverse order.
Capture::~Capture() {
  std::lock_guard lock(sinkMutex);
  currentSink = std::move(state_->previous);
}

std::vector<LogEntry> Capture::entries() const {
  // Returns a copy, as other threads may go on adding entries once the lock is released.
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

void Capture::clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace vantrel::Log
