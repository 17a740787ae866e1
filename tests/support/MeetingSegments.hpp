#pragma once
// Short builders for the meeting-record tests: a turn of either side, and a
// guard that clears the translation table however a test ends.
#include <optional>
#include <string>
#include <utility>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::testing {

// 2026-01-02T03:04:05Z, the start of the records built by these tests.
inline constexpr Date kRecordStart = 1767323045;

inline MeetingSegment me(double start, double end, std::string text) {
  return MeetingSegment(MeetingSpeaker::me, start, end, std::move(text));
}
inline MeetingSegment them(double start, double end, std::string text, std::optional<int> person = std::nullopt) {
  return MeetingSegment(MeetingSpeaker::them, start, end, std::move(text), person);
}
// A one-second turn.
inline MeetingSegment me(double start, std::string text) { return me(start, start + 1, std::move(text)); }
inline MeetingSegment them(double start, std::string text, std::optional<int> person = std::nullopt) {
  return them(start, start + 1, std::move(text), person);
}

struct LocalizedTableGuard {
  ~LocalizedTableGuard() { Localized::clearTable(); }
};

}  // namespace vantrel::testing
