/*
 * Checks how a call's language is settled from two sources: the languages the speech engine was
 * given and a guess made from the transcript. The spoken lines are joined into one text, the
 * guesser reads it, and the decision ends up in a log line. A table stands in for the guesser, so
 * its answers are fixed.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Calls/CallLanguageCheck.hpp"

namespace vantrel {
namespace {

MeetingRecord record(std::vector<std::string> languages, std::vector<MeetingSegment> segments) {
  return MeetingRecord(MeetingRecord::Fields{.bundleID = "com.microsoft.teams2", .startedAt = 1'800'000'000,
                                             .languages = std::move(languages), .segments = std::move(segments)});
}

TEST(CallLanguageCheck, NothingToGoOn) {
  const TableLanguageGuesser guesser({});
  const auto check = CallLanguage::check(record({}, {}), guesser);
  EXPECT_EQ(check, CallLanguage::Check{});
  EXPECT_EQ(CallLanguage::logLine(check), "language check: engine none, text none over 0 chars \u2192 not named");
}

TEST(CallLanguageCheck, ReadsTheSpokenTranscriptWithoutEchoes) {
  using M = MeetingSpeaker;
  // The user's second line repeats the other side's line at the same moment:
  // it is left out of the text that is read.
  const MeetingRecord call = record(
      {"en-US", "es-ES", "en-GB"},
      {MeetingSegment(M::me, 0, 3, "Hola a todos"), MeetingSegment(M::them, 4, 8, "vamos a empezar con el plan"),
       MeetingSegment(M::me, 4.5, 8.5, "vamos a empezar con el plan"), MeetingSegment(M::them, 9, 10, "vale")});
  // Must match the joined text to the letter, since the table is looked up by it. With the echo
  // left in, the guess would not be found.
  const std::string read = "Hola a todos vamos a empezar con el plan vale";
  const TableLanguageGuesser guesser({{read, {{"es", 0.7}, {"en", 0.2}}}});
  const auto check = CallLanguage::check(call, guesser);
  EXPECT_EQ(check.engine, (std::vector<std::string>{"en-US", "es-ES", "en-GB"}));
  EXPECT_EQ(check.reading.characters, 45);
  // The guess "es" agrees with "es-ES", though that isn't first in the engine's list.
  EXPECT_EQ(check.decision, (CallLanguage::Decision{"es", "Spanish", CallLanguage::Decision::Source::engine}));
  EXPECT_EQ(CallLanguage::logLine(check),
            "language check: engine en-US + es-ES + en-GB, text es 0.70 over 45 chars \u2192 Spanish, from the engine");
}

}  // namespace
}  // namespace vantrel
