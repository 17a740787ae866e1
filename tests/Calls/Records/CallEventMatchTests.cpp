#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/CallEventMatch.hpp"

namespace vantrel {
namespace {

using Provider = MeetingLink::Provider;

TEST(CallEventMatch, ServicesOfDesktopCallAppsByExactIdentifier) {
  const std::vector<std::pair<std::string, std::optional<Provider>>> cases{
      {"us.zoom.xos", Provider::zoom},
      {"com.microsoft.teams2", Provider::teams},
      {"com.microsoft.teams", Provider::teams},
      {"Cisco-Systems.Spark", Provider::webex},
      {"com.cisco.webexmeetingsapp", Provider::webex},
      {"com.hnc.Discord", Provider::discord},
      {"US.ZOOM.XOS", std::nullopt},
      {"cisco-systems.spark", std::nullopt},
      {"com.microsoft.teams2.helper", std::nullopt},
      {"com.apple.FaceTime", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [app, provider] : cases) EXPECT_EQ(CallEventMatch::provider(app), provider) << app;
}

TEST(CallEventMatch, TitlesFitToNameTheCall) {
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"  \n\t ", std::nullopt},
      {"  Weekly sync\n", "Weekly sync"},
      {"Q3 planning 2025", "Q3 planning 2025"},
      {"ana@example.com", std::nullopt},
      {"Sync with ana@example.com", std::nullopt},
      {"884 2291 0034", std::nullopt},
      {"ZOOM MTG 8842291", std::nullopt},
      {"PLANNING", "PLANNING"},  // capitals without a digit are words
  };
  for (const auto& [title, shown] : cases) EXPECT_EQ(CallEventMatch::displayName(title), shown) << title.value_or("-");
}

TEST(CallEventMatch, MeetingCodes) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"884 2291 0034", true},
      {"ABC-123", true},
      {"Q3 REVIEW", true},
      {"Q3 review", false},
      {"ABC", false},
      {"", false},
      {"   ", false},
      {"x1", false},
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", true},  // fullwidth digits
      {"\xD9\xA3\xD9\xA4", true},                      // Arabic-Indic digits
      {"\xE2\x85\xAB", true},                          // Roman numeral twelve, a capital
      {"\xE2\x85\xBB", false},                         // small Roman numeral twelve
      {"\xCE\xA3" "1", true},                          // Greek capital sigma
      {"\xCF\x83" "1", false},                         // Greek small sigma
      {"\xC3\x9F" "1", false},                         // sharp s is lower case
      {"\xC3\x89" "1", true},                          // É
      {"E\xCC\x81" "1", true},                         // E with a combining acute
      {"e\xCC\x81" "1", false},
      {"\xC7\x85" "1", true},                          // title-case Dž is not lower case
      {"1\xE2\x80\x8B", true},                         // a zero-width space is neither
      {"\xC2\xAA" "1", false},                         // ª: lower case with no upper-case form
      {"\xCA\xB0" "1", false},                         // ʰ modifier letter, lower case likewise
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(CallEventMatch::looksLikeACode(text), code) << text;
}

}  // namespace
}  // namespace vantrel
