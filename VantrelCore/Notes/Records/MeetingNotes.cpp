#include "VantrelCore/Notes/Records/MeetingNotes.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

constexpr std::array<std::string_view, 7> kTitleLabels{"title", "título", "titulo", "títol", "titre", "titel", "titolo"};
constexpr std::array<std::string_view, 12> kTitlePlaceholders{
    "meeting", "call", "untitled", "no title", "none", "n/a", "reunión", "llamada", "sin título", "reunió", "trucada",
    "sense títol"};

// Quote marks that a model wraps a title in; also "*" and "_" of Markdown.
constexpr std::array<std::string_view, 12> kQuoteMarks{"\"", "'", "\u201C", "\u201D", "\u2018", "\u2019",
                                                       "\u00AB", "\u00BB", "\u300C", "\u300D", "*", "_"};
constexpr std::array<std::string_view, 2> kFullStops{".", "\u3002"};
constexpr std::array<std::string_view, 6> kCutEnds{",", ";", ":", "-", "\u2013", "\u2014"};

template <std::size_t N>
bool isOneOf(const std::string& character, const std::array<std::string_view, N>& set) {
  return std::find(set.begin(), set.end(), character) != set.end();
}

bool isWhiteCharacter(const std::string& character) {
  const std::u32string scalars = Text::toScalars(character);
  return !scalars.empty() && Text::isWhitespace(scalars.front());
}

std::string dropLast(const std::string& text, const std::string& last) { return text.substr(0, text.size() - last.size()); }

}  // namespace

std::optional<std::string> MeetingNotes::cleanedTitle(const std::optional<std::string>& title) {
  if (!title) return std::nullopt;

  std::string text;
  for (const auto& line : Text::splitLines(*title)) {
    if (!line.empty()) {
      text = line;
      break;
    }
  }
  text = MeetingText::clean(text);

  if (const auto colon = text.find(':'); colon != std::string::npos) {
    const std::string label = Text::lowercased(Text::trimHorizontalWhitespace(std::string_view(text).substr(0, colon)));
    if (isOneOf(label, kTitleLabels)) text = Text::trimHorizontalWhitespace(std::string_view(text).substr(colon + 1));
  }

  for (std::string last = Text::characterSuffix(text, 1);
       !last.empty() && (isOneOf(last, kQuoteMarks) || isOneOf(last, kFullStops));
       last = Text::characterSuffix(text, 1)) {
    text = dropLast(text, last);
  }
  for (std::string first = Text::characterPrefix(text, 1); !first.empty() && isOneOf(first, kQuoteMarks);
       first = Text::characterPrefix(text, 1)) {
    text.erase(0, first.size());
  }
  text = Text::trimHorizontalWhitespace(text);

  if (Text::characterCount(text) > static_cast<std::size_t>(titleLimit)) {
    std::string head = Text::characterPrefix(text, titleLimit + 1);
    if (const auto space = head.rfind(' '); space != std::string::npos) {
      text = head.substr(0, space);
    } else {
      text = Text::characterPrefix(text, titleLimit);
    }
    for (std::string last = Text::characterSuffix(text, 1);
         !last.empty() && (isOneOf(last, kCutEnds) || isWhiteCharacter(last)); last = Text::characterSuffix(text, 1)) {
      text = dropLast(text, last);
    }
  }

  if (text.empty()) return std::nullopt;
  if (isOneOf(Text::lowercased(text), kTitlePlaceholders)) return std::nullopt;
  return text;
}

}  // namespace vantrel
