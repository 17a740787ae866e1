// The title rule of the notes, which the meeting record applies to its topic,
// and the text cleaning it rests on.
#include <gtest/gtest.h>

#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"

using namespace vantrel;

TEST(MeetingText, Clean) {
  // A bracket goes only if it holds nothing but source marks, so "(see S3)" stays. The space
  // before a mark goes too, which leaves "deck." and not "deck .". A run of bullets is stripped,
  // but a bullet after a checkbox stays.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"- [ ] Send the deck (S12, S14).", "Send the deck."},
      {"Ship it [S3] today (s3; 7) and [S3\u20135] later", "Ship it today and later"},
      {"Keep (see S3) as it is", "Keep (see S3) as it is"},
      {"one\nline\r\n  only", "one line only"},
      {"- [x] Done", "Done"},
      {"[x] - Stays a bullet", "- Stays a bullet"},
      {"\u2022 * - nested", "nested"},
      {"   ", ""},
  };
  for (const auto& [text, cleaned] : cases) EXPECT_EQ(MeetingText::clean(text), cleaned) << text;
}

TEST(MeetingNotesTitle, CleanedTitles) {
  // One word without blanks, so the limit of 60 has to cut inside it.
  const std::string seventyFive(75, 'x');
  // A label is dropped only when it is all that stands before the colon. Empty lines at the start
  // are skipped, but a first line of only spaces gives no title, even with text below it. Long
  // titles are cut at 60 and fall back to a whole word: "onboarding," would end at 65, so the
  // title ends with "new" at 53. Punctuation left at the cut goes too, as after "room".
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
      {std::nullopt, std::nullopt},
      {"Title: Weekly sync", "Weekly sync"},
      {"Título: Presupuesto", "Presupuesto"},
      {"TITRE : Budget", "Budget"},
      {"Budget: Q3 plan", "Budget: Q3 plan"},
      {"Ti\u0301tulo: Presupuesto", "Presupuesto"},  // the label written with a combining accent
      {"Title of: the plan", "Title of: the plan"},
      {"\n\n  \"Roadmap review.\"  \nsecond line", "Roadmap review"},
      {"**Launch plan**", "Launch plan"},
      {"\u00ABPlan\u00BB\u3002", "Plan"},
      {"Plan (S4)", "Plan"},
      {"Meeting", std::nullopt},
      {"  untitled ", std::nullopt},
      {"Sin título", std::nullopt},
      {"N/A.", std::nullopt},
      {"\u201CUntitled\u201D", std::nullopt},
      {"CALL.", std::nullopt},
      {"Sin ti\u0301tulo", std::nullopt},
      {".Plan.", ".Plan"},
      {"   \nReal title", std::nullopt},
      {"\n \n", std::nullopt},
      {"\"\"", std::nullopt},
      {seventyFive, std::string(60, 'x')},
      {"Quarterly planning with the design team about the new onboarding, flows", 
       "Quarterly planning with the design team about the new"},
      {"A review of the roadmap for the next two quarters, with budget - and risks", 
       "A review of the roadmap for the next two quarters, with"},
      {"Planning for the next quarter with everyone in the room, talk", 
       "Planning for the next quarter with everyone in the room"},
  };
  // The title is printed because the cases have no names; value_or covers the missing one.
  for (const auto& [title, cleaned] : cases) EXPECT_EQ(MeetingNotes::cleanedTitle(title), cleaned) << title.value_or("(none)");
}
