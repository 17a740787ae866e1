#pragma once
// The rules of the opt-in usage counts and their wire format: whether counts
// are on, whether to ask, where they go, which counts wait and for how long,
// when a batch is due, how an upload's answer is read, when the day counts as
// active, and the exact bytes of one upload. No input or output of its own:
// the host app keeps the choice, the queue and the times, sends the body and
// reports the status back. "Now" is always an argument.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Url.hpp"
#include "VantrelCore/UsageCounts/UsageEvent.hpp"

namespace vantrel {

namespace UsagePolicy {

inline constexpr double sendEvery = 600;         // seconds after the last try
inline constexpr std::size_t sendAtCount = 50;   // waiting records that make an upload due at once
inline constexpr std::size_t batchLimit = 100;   // records in one upload
inline constexpr std::size_t queueLimit = 500;   // records kept waiting; the oldest go first
inline constexpr double oldestKept = 2592000;    // seconds (30 days); older records are never sent

enum class Outcome { sent, dropped, kept };

// On only when the stored choice is true.
bool isOn(std::optional<bool> stored);
// The base with the path component "usage" appended, when it is https with a
// host; none otherwise.
std::optional<Url> endpoint(const std::optional<Url>& base);
bool keeps(const std::optional<Url>& endpoint, bool isOn);
bool asks(bool available, bool isOn, bool alreadyAsked);
// None waiting: no; 50 or more: yes; never tried: yes; else 600 s since the last try.
bool sendIsDue(std::size_t waiting, std::optional<Date> lastTry, Date now);
// No answer, 429 or 5xx: kept; 2xx: sent; anything else: dropped.
Outcome outcome(std::optional<int> status);
// No last time, or the last time on another day of the calendar.
bool dayActiveIsDue(std::optional<Date> lastSent, Date now, const Calendar& calendar);

}  // namespace UsagePolicy

// One waiting count.
struct UsageRecord {
  std::string id;  // a UUID, canonical upper-case text
  std::string name;
  Date at = 0;
  std::map<std::string, UsageValue> properties;

  UsageRecord() = default;
  // `id` is a new random UUID per count, from the caller.
  UsageRecord(const UsageEvent& event, Date at, std::string id);

  // Keys "id", "name", "at" (dates as the caller chooses) and "properties".
  JsonValue toJson(const Json::Choices& choices) const;
  // Throws DecodingError, also for an id that is no UUID.
  static UsageRecord fromJson(const JsonValue& json, const Json::Choices& choices);

  bool operator==(const UsageRecord&) const = default;
};

// The waiting records, oldest first.
struct UsageQueue {
  std::vector<UsageRecord> records;

  UsageQueue() = default;
  // Keeps the last 500 (the newest).
  explicit UsageQueue(std::vector<UsageRecord> records);

  bool isEmpty() const { return records.empty(); }
  std::size_t count() const { return records.size(); }
  // At the end; the oldest leave the front beyond 500.
  void append(UsageRecord record);
  // Up to 100 records from the front, in order, that are at most 30 days old
  // (a record dated after now counts as young). The queue is not changed.
  std::vector<UsageRecord> nextBatch(Date now) const;
  // Deletes the given ids and every record more than 30 days old.
  void remove(const std::set<std::string>& ids, Date now);

  // {"records": [...]}. Decoding keeps the stored list as it is (not cut to
  // 500), leaving out only records that do not decode; a document that is no
  // object with a "records" array throws DecodingError.
  JsonValue toJson(const Json::Choices& choices) const;
  static UsageQueue fromJson(const JsonValue& json, const Json::Choices& choices);

  bool operator==(const UsageQueue&) const = default;
};

// The facts about this Mac and app that go with every upload, each a word.
struct UsageContext {
  std::string app{};
  std::string build{};
  std::string os{};
  std::string model{};
  std::string language{};  // the language code alone

  UsageContext() = default;
  // Each through the word rule; `language` first reduced to the language
  // code of the locale identifier when it has one.
  UsageContext(std::string_view app, std::string_view build, std::string_view os, std::string_view model,
               std::string_view language);

  bool operator==(const UsageContext&) const = default;
};

namespace UsageWire {
// The JSON bytes of one upload: compact, keys sorted at every level, dates
// ISO 8601, slashes escaped. "context", "events" (in the order given, ids
// lower-case, properties under "props"), "install" and, when `owner` is a
// valid owner mark, "owner" (trimmed, lower-cased).
std::string body(std::string_view install, const UsageContext& context, const std::vector<UsageRecord>& records,
                 const std::optional<std::string>& owner);
}  // namespace UsageWire

}  // namespace vantrel
