/*
 * Turns usage events into a bounded waiting list, picks what to upload and when, and writes the
 * upload's text. Records enter the queue through append, sendIsDue judges how many wait, nextBatch
 * copies those to send and UsageWire::body serialises the copy. Taking a batch removes nothing, so
 * its records stay queued until their ids are passed to remove. The queue's own toJson and
 * fromJson use a different form from the upload.
 */
#include "VantrelCore/UsageCounts/UsagePolicy.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Locale.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/UsageCounts/OwnerMark.hpp"

namespace vantrel {

namespace UsagePolicy {

bool isOn(std::optional<bool> stored) { return stored.value_or(false); }

std::optional<Url> endpoint(const std::optional<Url>& base) {
  if (!base) return std::nullopt;
  if (Text::lowercased(base->scheme) != "https") return std::nullopt;
  if (!base->host || base->host->empty()) return std::nullopt;
  Url out = *base;
  // The slash is added only when missing, so "/v1" and "/v1/" both become "/v1/usage", and an
  // empty path becomes "/usage".
  if (!Text::endsWith(out.path, "/")) out.path += "/";
  out.path += "usage";
  return out;
}

bool keeps(const std::optional<Url>& endpoint, bool isOn) { return endpoint.has_value() && isOn; }

bool asks(bool available, bool isOn, bool alreadyAsked) { return available && !isOn && !alreadyAsked; }

bool sendIsDue(std::size_t waiting, std::optional<Date> lastTry, Date now) {
  if (waiting < 1) return false;
  // Tested before the last try, so 50 waiting records are due even one second after it, while 49
  // wait out the full 600 seconds.
  if (waiting >= sendAtCount) return true;
  if (!lastTry) return true;
  return now - *lastTry >= sendEvery;
}

Outcome outcome(std::optional<int> status) {
  if (!status) return Outcome::kept;
  if (*status >= 200 && *status <= 299) return Outcome::sent;
  // These answers may pass with time, so the records are worth another try; a 302 or 404 falls
  // through to dropped.
  if (*status == 429 || *status >= 500) return Outcome::kept;
  return Outcome::dropped;
}

bool dayActiveIsDue(std::optional<Date> lastSent, Date now, const Calendar& calendar) {
  if (!lastSent) return true;
  // Compares calendar days, not 24 hours: sent at 23:59, it is due again at 00:01.
  return !calendar.isSameDay(*lastSent, now);
}

}  // namespace UsagePolicy

UsageRecord::UsageRecord(const UsageEvent& event, Date at, std::string id)
    : id(std::move(id)), name(event.name), at(at), properties(event.properties) {}

JsonValue UsageRecord::toJson(const Json::Choices& choices) const {
  JsonValue properties = JsonValue::object();
  for (const auto& [key, value] : this->properties) properties[key] = value.toJson();
  return {{"id", id}, {"name", name}, {"at", Json::datesAsChosen.encode(at, choices)}, {"properties", properties}};
}

UsageRecord UsageRecord::fromJson(const JsonValue& json, const Json::Choices& choices) {
  const JsonValue& object = Json::requireObject(json);
  UsageRecord record;
  const std::string id = Json::string(object, "id");
  const auto uuid = Uuid::parse(id);
  if (!uuid) throw DecodingError("Attempted to decode UUID from invalid UUID string for key \"id\".");
  // Keeps the parsed value rather than the text read, because UsageQueue::remove matches ids
  // exactly, letter case included.
  record.id = *uuid;
  record.name = Json::string(object, "name");
  record.at = Json::datesAsChosen.decode(Json::required(object, "at"), "at", choices);
  for (const auto& [key, value] : Json::requireObject(Json::required(object, "properties"), "properties").items()) {
    record.properties.emplace(key, UsageValue::fromJson(value, key));
  }
  return record;
}

UsageQueue::UsageQueue(std::vector<UsageRecord> all) : records(std::move(all)) {
  if (records.size() > UsagePolicy::queueLimit) {
    // With 503 records, end minus 500 is the fourth, so the oldest three go. The size check must
    // come first, since a shorter list would put this position before the beginning.
    records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(UsagePolicy::queueLimit));
  }
}

void UsageQueue::append(UsageRecord record) {
  records.push_back(std::move(record));
  // Usually one record goes, but fromJson does not cut its list: after decoding 620, the first
  // append erases 121.
  if (records.size() > UsagePolicy::queueLimit) {
    records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(UsagePolicy::queueLimit));
  }
}

std::vector<UsageRecord> UsageQueue::nextBatch(Date now) const {
  std::vector<UsageRecord> batch;
  for (const auto& record : records) {
    if (batch.size() >= UsagePolicy::batchLimit) break;
    // Records that are too old take no place in the batch: 30 of them ahead of 120 young ones
    // still give 100.
    if (now - record.at <= UsagePolicy::oldestKept) batch.push_back(record);
  }
  return batch;
}

void UsageQueue::remove(const std::set<std::string>& ids, Date now) {
  std::erase_if(records, [&](const UsageRecord& record) {
    // The exact opposite of nextBatch's age test, so a record of exactly 2592000 seconds is still
    // sent and kept. The ids must come from the records themselves, as body writes them in lower
    // case.
    return ids.contains(record.id) || now - record.at > UsagePolicy::oldestKept;
  });
}

JsonValue UsageQueue::toJson(const Json::Choices& choices) const {
  JsonValue list = JsonValue::array();
  for (const auto& record : records) list.push_back(record.toJson(choices));
  return {{"records", std::move(list)}};
}

UsageQueue UsageQueue::fromJson(const JsonValue& json, const Json::Choices& choices) {
  const JsonValue& object = Json::requireObject(json);
  UsageQueue queue;
  for (const JsonValue& element : Json::requireArray(Json::required(object, "records"), "records")) {
    try {
      queue.records.push_back(UsageRecord::fromJson(element, choices));
    } catch (const DecodingError&) {
      // One record that does not decode costs only itself.
    }
  }
  return queue;
}

// When no language code is found, the whole `language` text goes through the word rule instead.
UsageContext::UsageContext(std::string_view app, std::string_view build, std::string_view os, std::string_view model,
                           std::string_view language)
    : app(UsageEvent::word(app)),
      build(UsageEvent::word(build)),
      os(UsageEvent::word(os)),
      model(UsageEvent::word(model)),
      language(UsageEvent::word(Locale::languageCode(language).value_or(std::string(language)))) {}

namespace UsageWire {

std::string body(std::string_view install, const UsageContext& context, const std::vector<UsageRecord>& records,
                 const std::optional<std::string>& owner) {
  JsonValue events = JsonValue::array();
  for (const auto& record : records) {
    JsonValue props = JsonValue::object();
    for (const auto& [key, value] : record.properties) props[key] = value.toJson();
    events.push_back({{"at", DateCoding::iso8601(record.at)},
                      {"id", Text::lowercased(record.id)},
                      {"name", record.name},
                      {"props", std::move(props)}});
  }
  JsonValue out = {{"context",
                    {{"app", context.app},
                     {"build", context.build},
                     {"lang", context.language},
                     {"model", context.model},
                     {"os", context.os}}},
                   {"events", std::move(events)},
                   {"install", std::string(install)}};
  if (owner) {
    // An owner that is no valid mark only leaves the key out; the upload is still written.
    if (const auto mark = OwnerMark::valid(*owner)) out["owner"] = *mark;
  }
  return Json::write(out);
}

}  // namespace UsageWire

}  // namespace vantrel
