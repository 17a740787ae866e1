/*
 * Checks the battery and network wording against tables of inputs and expected text. Battery cases
 * pass plain figures to static functions that build a sentence, a duration, a level symbol or a
 * mark. Network cases build a status value and ask it for a line and a symbol, given whether the
 * radio is on and whether the state is resolved. Tests that install a translation table clear it
 * again before they end, because other tests here expect the English text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Readouts/BatteryReading.hpp"
#include "VantrelCore/Readouts/NetworkStatus.hpp"

namespace vantrel::battery_network_tests {
namespace {

using Link = NetworkStatus::Link;
using Signal = NetworkStatus::Signal;

TEST(BatteryReading, StatusSentences) {
  struct Case {
    long long percentage;
    bool charging, pluggedIn, charged;
    // No value, and also 0, means that no estimate exists yet.
    std::optional<long long> minutes;
    std::string sentence;
  };
  // The order of the rows follows the precedence: charged first, then charging, then plugged in,
  // then on battery. The estimate is used while charging or on battery; the holding row passes 90
  // minutes and they do not appear in its sentence.
  const Case cases[] = {
      {80, false, true, true, std::nullopt, "Battery 80%, fully charged"},
      {80, true, true, true, 30, "Battery 80%, fully charged"},  // charged wins over charging
      {42, true, true, false, 65, "Battery 42%, charging, 1 hour 5 minutes until full"},
      {42, true, true, false, 0, "Battery 42%, charging, calculating time until full"},
      {42, true, true, false, std::nullopt, "Battery 42%, charging, calculating time until full"},
      {80, false, true, false, 90, "Battery 80%, plugged in, holding the charge to protect the battery"},
      {57, false, false, false, 180, "Battery 57%, 3 hours left"},
      {57, false, false, false, 0, "Battery 57%, calculating time left"},
      {57, false, false, false, std::nullopt, "Battery 57%, calculating time left"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BatteryReading::status(c.percentage, c.charging, c.pluggedIn, c.charged, c.minutes), c.sentence);
  }
}

// Missing, zero and negative minutes give no text rather than "0 minutes". Otherwise hours and
// minutes are split and a zero part is dropped: 125 is 2 hours 5 minutes, while 120 is just "2
// hours". One takes the singular in either part.
TEST(BatteryReading, DurationsAndTheLeftPhrase) {
  const std::pair<std::optional<long long>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt}, {0, std::nullopt},         {-5, std::nullopt},
      {1, "1 minute"},              {2, "2 minutes"},          {59, "59 minutes"},
      {60, "1 hour"},               {61, "1 hour 1 minute"},   {62, "1 hour 2 minutes"},
      {120, "2 hours"},             {121, "2 hours 1 minute"}, {125, "2 hours 5 minutes"},
  };
  for (const auto& [minutes, words] : cases) {
    // The -999 is just a printable label for the row without minutes; it never reaches the tested
    // function.
    EXPECT_EQ(BatteryReading::duration(minutes), words) << minutes.value_or(-999);
    // The phrase must be absent whenever the duration is, so that a bare " left" cannot appear.
    EXPECT_EQ(BatteryReading::remaining(minutes), words ? std::optional(*words + " left") : std::nullopt);
  }
}

TEST(BatteryReading, SentencesTakeTheirPiecesTranslated) {
  // The sentence is put together from separately translated pieces. For 180 minutes "%lld hours"
  // gives "3 horas", "%@ left" wraps it as "quedan 3 horas", and the outer pattern adds the
  // percentage with the spacing of the translation.
  Localized::setTable("es", {{"Battery %lld%%, %@", "Batería %lld %%, %@"},
                             {"%@ left", "quedan %@"},
                             {"%lld hours", "%lld horas"},
                             {"plugged in, holding the charge to protect the battery", "conectada"}});
  EXPECT_EQ(BatteryReading::status(57, false, false, false, 180), "Batería 57 %, quedan 3 horas");
  EXPECT_EQ(BatteryReading::status(57, false, true, false, 180), "Batería 57 %, conectada");
  // The expectations above do not stop the test when they fail, so the table is cleared even after
  // a mismatch.
  Localized::clearTable();
}

TEST(BatteryReading, LevelSymbolsAndMarks) {
  // Levels go to the nearest quarter, so the steps lie between 12 and 13, 37 and 38, 62 and 63, 87
  // and 88. Figures outside 0 to 100 take the symbol at the nearer end.
  const std::pair<long long, std::string> levels[] = {{-4, "battery.0"},  {12, "battery.0"},   {13, "battery.25"},
                                                      {37, "battery.25"}, {38, "battery.50"},  {62, "battery.50"},
                                                      {63, "battery.75"}, {87, "battery.75"},  {88, "battery.100"},
                                                      {150, "battery.100"}};
  for (const auto& [percentage, symbol] : levels) EXPECT_EQ(BatteryReading::levelSymbol(percentage), symbol);

  using Mark = BatteryReading::Mark;
  // Charging wins over charged for the mark, the reverse of the order in the status sentence.
  EXPECT_EQ(BatteryReading::mark(true, true, true), Mark::charging);
  EXPECT_EQ(BatteryReading::mark(false, true, false), Mark::holding);
  EXPECT_EQ(BatteryReading::mark(false, true, true), Mark::none);
  EXPECT_EQ(BatteryReading::mark(false, false, false), Mark::none);
}

TEST(NetworkStatus, SignalFromRSSI) {
  // Both limits belong to the stronger class: -55 is still strong and -70 still fair.
  const std::pair<long long, Signal> cases[] = {{0, Signal::strong},   {-55, Signal::strong}, {-56, Signal::fair},
                                                {-70, Signal::fair},   {-71, Signal::weak},   {-120, Signal::weak}};
  for (const auto& [rssi, signal] : cases) EXPECT_EQ(NetworkStatus::signalFromRSSI(rssi), signal) << rssi;
}

TEST(NetworkStatus, LinesAndSymbols) {
  struct Case {
    NetworkStatus status;
    bool radioOn;
    bool resolved;
    std::string line;
    std::string symbol;
  };
  // An unresolved state hides everything else, even a working link. Once resolved, the radio flag
  // decides between the two texts for an unknown status, and adds a note to a wired link. Metered
  // Wi-Fi is named a personal hotspot, and of the signal classes shown, weak adds words while fair
  // does not.
  const Case cases[] = {
      {{Link::wifi, true, false, false, Signal::strong}, true, false, "Checking\u2026", "wifi"},
      {NetworkStatus::unknown, false, true, "Wi-Fi is off", "wifi.slash"},
      {NetworkStatus::unknown, true, true, "Wi-Fi is on, but nothing is reachable", "wifi.exclamationmark"},
      {{Link::wifi, true, false, false, Signal::fair}, true, true, "Wi-Fi", "wifi"},
      {{Link::wifi, true, true, false, Signal::weak}, true, true, "Personal hotspot \u00B7 metered \u00B7 weak signal",
       "personalhotspot"},
      {{Link::wifi, true, false, true, std::nullopt}, true, true, "Wi-Fi \u00B7 Low Data Mode", "wifi"},
      {{Link::wired, true, false, false, std::nullopt}, true, true, "Ethernet \u00B7 Wi-Fi on but unused",
       "cable.connector"},
      {{Link::wired, true, false, false, std::nullopt}, false, true, "Ethernet", "cable.connector"},
      {{Link::cellular, true, true, true, std::nullopt}, false, true, "Cellular \u00B7 metered \u00B7 Low Data Mode",
       "antenna.radiowaves.left.and.right"},
      {{Link::other, true, false, false, std::nullopt}, false, true, "Connected", "globe"},
      {{Link::none, true, false, false, std::nullopt}, true, true, "Connected", "globe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.status.line(c.radioOn, c.resolved), c.line);
    EXPECT_EQ(c.status.symbol(c.radioOn, c.resolved), c.symbol);
  }
}

// The table offers a translation for "Ethernet" on purpose. The second piece of the line does come
// out translated, which proves that the table was in use.
TEST(NetworkStatus, EthernetIsNeverTranslated) {
  Localized::setTable("es", {{"Ethernet", "Ethernet-ES"}, {"Wi-Fi on but unused", "Wi-Fi sin usar"}});
  // The extra parentheses keep the preprocessor from splitting the braced initialiser at its
  // commas.
  EXPECT_EQ((NetworkStatus{Link::wired, true, false, false, std::nullopt}.line(true, true)),
            "Ethernet \u00B7 Wi-Fi sin usar");
  Localized::clearTable();
}

TEST(NetworkStatus, LinkRawValues) {
  // Each link must survive the trip to text and back. Matching is exact, so a different capital or
  // an empty string gives no link.
  for (const Link link : {Link::wifi, Link::wired, Link::cellular, Link::other, Link::none}) {
    EXPECT_EQ(NetworkStatus::linkFromRawValue(NetworkStatus::rawValue(link)), link);
  }
  EXPECT_EQ(NetworkStatus::rawValue(Link::wifi), "wifi");
  EXPECT_EQ(NetworkStatus::linkFromRawValue("Wifi"), std::nullopt);
  EXPECT_EQ(NetworkStatus::linkFromRawValue(""), std::nullopt);
}

}  // namespace
}  // namespace vantrel::battery_network_tests
