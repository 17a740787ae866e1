// Naming the voices: sketches and introductions, chosen names written into
// notes, and the people of a call.
#include <gtest/gtest.h>

#include "VantrelCore/Voices/CallPeople.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"

using namespace vantrel;

namespace {

// The defaults describe a call with no event and no turns, so a test spells out just what it
// depends on. Passing OngoingCall::inPersonBundleID instead switches to the in-the-room rules,
// which differ for owners, invitees and head counts.
MeetingRecord record(std::vector<MeetingVoiceName> names, std::string bundleID = "us.zoom.xos",
                     std::optional<MeetingEvent> event = std::nullopt, std::vector<MeetingSegment> segments = {}) {
  return MeetingRecord({.bundleID = std::move(bundleID),
                        .appName = "zoom.us",
                        .startedAt = 1000,
                        .segments = std::move(segments),
                        .event = std::move(event),
                        .names = std::move(names)});
}

// Without a person number the turn belongs to the undivided other side, which names and people
// refer to as voice 0.
MeetingSegment them(std::string text, std::optional<int> person = std::nullopt) {
  return MeetingSegment(MeetingSpeaker::them, 1, 2, std::move(text), person);
}

}  // namespace

// Voice n is written "Person n" or "Persona n" in notes, and both forms are replaced, with a
// possessive ending kept after the name.
TEST(MeetingNaming, NamedVoices) {
  const MeetingRecord jordi = record({MeetingVoiceName(2, "Jordi", false, false)});
  EXPECT_EQ(MeetingNaming::apply("Person 2 will send it, person 2's slides, Persona 2 enviar\u00E1", jordi),
            "Jordi will send it, Jordi's slides, Jordi enviar\u00E1");
  // The number has to end where the label ends; otherwise voice 2's name would be written into
  // "Person 21" or "Person 2b".
  EXPECT_EQ(MeetingNaming::apply("Person 21 and Person 2b stay", jordi), "Person 21 and Person 2b stay");
  EXPECT_EQ(MeetingNaming::apply("Person 2 only", record({})), "Person 2 only");

  const MeetingRecord them0 = record({MeetingVoiceName(0, "Jordi", false, false)});
  // Voice 0 appears in notes as "Them". The match is case-sensitive, so the ordinary pronoun
  // "them" is left alone.
  EXPECT_EQ(MeetingNaming::apply("Ask Them. Them's plan. ask them", them0), "Ask Jordi. Jordi's plan. ask them");

  const MeetingRecord oneToOne =
      record({MeetingVoiceName(0, "Iker", false, false)}, "us.zoom.xos", MeetingEvent{"", 1000, {" Iker Soto "}});
  // With a single invitee, the invited name must mean the other side, so the full "Iker Soto"
  // gives way to the chosen "Iker". The invitee is trimmed before the comparison.
  EXPECT_EQ(MeetingNaming::apply("Iker Soto agreed", oneToOne), "Iker agreed");
}

// The third argument of MeetingVoiceName marks the voice as the user's, and its name may then be
// empty. The pronoun takes a capital at the start of a sentence or as a task's owner, and is lower
// case in mid-sentence.
TEST(MeetingNaming, TheUsersVoiceReadsYou) {
  const MeetingRecord mine = record({MeetingVoiceName(2, "", true, false)}, OngoingCall::inPersonBundleID);
  EXPECT_EQ(MeetingNaming::apply("Person 2 will send it.", mine), "You will send it.");
  EXPECT_EQ(MeetingNaming::apply("We asked Person 2.", mine), "We asked you.");
  EXPECT_EQ(MeetingNaming::apply("- [ ] Book the room \u2014 Person 2", mine), "- [ ] Book the room \u2014 You");
  EXPECT_EQ(MeetingNaming::apply("- [ ] Plan \u2014 Jordi, Person 2", mine), "- [ ] Plan \u2014 Jordi, You");
}

// In the room an unnumbered voice 0 owns tasks as "Someone". It is replaced only in the owner part
// after the dash of a task line, since "Someone said" in running text may mean anybody.
TEST(MeetingNaming, OwnersInTheRoom) {
  const MeetingRecord nuria = record({MeetingVoiceName(0, "Nuria", false, false)}, OngoingCall::inPersonBundleID);
  EXPECT_EQ(MeetingNaming::apply("- [ ] Send the plan \u2014 Someone \u00B7 Friday\nSomeone said", nuria),
            "- [ ] Send the plan \u2014 Nuria \u00B7 Friday\nSomeone said");
}

// In a call the user is counted even when silent, so two numbered voices make 3 and an empty
// record makes 1. In the room nobody is assumed, so an empty record makes 0.
TEST(CallPeople, Counts) {
  // Numbered voices, no names, no event.
  EXPECT_EQ(CallPeople::count(record({}, "us.zoom.xos", std::nullopt, {them("a", 1), them("b", 2)})), 3);
  // Two voices given the same name count once.
  EXPECT_EQ(CallPeople::count(record({MeetingVoiceName(1, "Ana", false, false), MeetingVoiceName(2, "ana", false, false)},
                                     "us.zoom.xos", std::nullopt, {them("a", 1), them("b", 2)})),
            2);
  // Invited people with names count, blank ones do not.
  EXPECT_EQ(CallPeople::count(record({}, "us.zoom.xos", MeetingEvent{"x", 1000, {"A", "B", " "}})), 3);
  // Turns without a number stand for one other person, which with the user makes 2.
  EXPECT_EQ(CallPeople::count(record({}, "us.zoom.xos", std::nullopt, {them("hi")})), 2);
  EXPECT_EQ(CallPeople::count(record({})), 1);
  // In the room: only the people heard.
  EXPECT_EQ(CallPeople::count(record({}, OngoingCall::inPersonBundleID)), 0);
  EXPECT_EQ(CallPeople::count(record({MeetingVoiceName(0, "Nuria", false, false)}, OngoingCall::inPersonBundleID,
                                     std::nullopt, {them("hola")})),
            1);
}

namespace {

// A record of a call heard in `languages`, with the given voice names.
MeetingRecord heardIn(std::vector<std::string> languages, std::vector<MeetingVoiceName> names,
                      std::string bundleID = "us.zoom.xos") {
  MeetingRecord made = record(std::move(names), std::move(bundleID));
  // Set afterwards because the record helper takes no languages; apply uses them to choose the
  // pronouns for the user's voice.
  made.languages = std::move(languages);
  return made;
}

// The notes' language comes from the record's recognisers alone.
std::string applied(std::string_view text, const MeetingRecord& to) {
  // An empty table offers no guess for any page, so the result depends only on the languages given
  // to heardIn. Being static, it is built once and shared by the calls.
  static const TableLanguageGuesser nothingRead({});
  return MeetingNaming::apply(text, to, nothingRead);
}

}  // namespace

// introductionMatch returns the name together with the phrase as it stands in the text, lead-in
// and spacing included, so the phrase can be shown as evidence. introduction returns the name
// alone.
TEST(MeetingNaming, IntroductionsInTheText) {
  struct Case {
    const char* text;
    std::optional<MeetingNaming::Introduction> found;
  };
  const std::vector<Case> cases{
      {"Hi, I'm Nuria P\u00E9rez from sales", MeetingNaming::Introduction{"Nuria P\u00E9rez", "I'm Nuria P\u00E9rez"}},
      {"bueno, soy la Irene", MeetingNaming::Introduction{"Irene", "soy la Irene"}},
      {"em dic Jordi", MeetingNaming::Introduction{"Jordi", "em dic Jordi"}},
      {"I'm Nuria, and I run sales", MeetingNaming::Introduction{"Nuria", "I'm Nuria"}},
      // The pattern takes "Nuria and"; the small "and" is dropped.
      {"I'm Nuria and Bob", MeetingNaming::Introduction{"Nuria", "I'm Nuria"}},
      {"I'm Sorry, I'm Nuria", MeetingNaming::Introduction{"Nuria", "I'm Nuria"}},
      {"I'm Nuria Maria Lopez", MeetingNaming::Introduction{"Nuria Maria", "I'm Nuria Maria"}},
      {"MY NAME IS  O\u2019Brien-Smith", MeetingNaming::Introduction{"O\u2019Brien-Smith", "MY NAME IS  O\u2019Brien-Smith"}},
      {"I'm sorry", std::nullopt},
      {"I'm English", std::nullopt},
      {"Soy Espa\u00F1ol", std::nullopt},
      {"I'm A", std::nullopt},
      {"I\u2019m Nuria", std::nullopt},  // the lead-in takes the straight apostrophe only
      {"Tim Nuria", std::nullopt},       // "I'm" must start a word
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeetingNaming::introductionMatch(c.text), c.found) << c.text;
    // Checks that the shorter call agrees with the full match for each text, including when there
    // is no introduction.
    EXPECT_EQ(MeetingNaming::introduction(c.text), c.found ? std::optional<std::string>(c.found->name) : std::nullopt);
  }
}

// The limit applies to the text before the ellipsis is added, and runs of white space shrink to
// one space first.
TEST(MeetingNaming, Excerpts) {
  EXPECT_EQ(MeetingNaming::excerpt("  one\n two\tthree ", 140), "one two three");
  std::string long_;
  for (int i = 0; i < 40; ++i) long_ += "word, ";
  const std::string cut = MeetingNaming::excerpt(long_, 140);
  // Each "word, " is 6 characters, so the first 140 end in "word, wo". Going back to the space at
  // index 137 drops "wo", and dropping the comma leaves 136.
  EXPECT_EQ(cut, long_.substr(0, 136) + "\u2026");  // before the last space, without the comma
  // With no space to go back to, the cut falls exactly at the limit, and the ellipsis is the 141st
  // character.
  EXPECT_EQ(MeetingNaming::excerpt(std::string(150, 'x'), 140), std::string(140, 'x') + "\u2026");
  EXPECT_EQ(MeetingNaming::excerpt("\u00E9t\u00E9 \u00E9t\u00E9", 5), "\u00E9t\u00E9\u2026");
}

TEST(MeetingNaming, SketchesOfTheVoices) {
  // Ten words, so within the 8 to 24 that make a turn worth quoting when the voice doesn't
  // introduce itself.
  const std::string middling = "this turn has exactly nine words in it, you see";
  const MeetingRecord call({.bundleID = "us.zoom.xos",
                            .segments = {MeetingSegment(MeetingSpeaker::me, 0, 1, "I'm Laura, hi"),
                                         MeetingSegment(MeetingSpeaker::them, 20, 21, middling, 1),
                                         MeetingSegment(MeetingSpeaker::them, 40, 41, "Hello, I'm Zo\u00EB", 1),
                                         MeetingSegment(MeetingSpeaker::them, 60, 61, "short", 2),
                                         MeetingSegment(MeetingSpeaker::them, 80, 81, "a bit longer", 2),
                                         MeetingSegment(MeetingSpeaker::them, 100, 101, "me llamo Pau", 2)},
                            .event = MeetingEvent{"Weekly", 0, {"Zoe", " Bob \n Lee ", "", "Pau"}},
                            .names = {MeetingVoiceName(2, "Bob Lee", false, false)}});
  const auto sketches = MeetingNaming::sketches(call);
  // An assertion and not an expectation, because the checks below index both sketches.
  ASSERT_EQ(sketches.size(), 2u);
  // The introduction is quoted and suggested first; Zoe is the same name.
  // Bob Lee is taken by voice 2.
  EXPECT_EQ(sketches[0].label, "Person 1");
  EXPECT_EQ(sketches[0].turns, 2);
  // The introduction wins although the ten-word turn at 20 comes earlier and would otherwise
  // qualify. The 40 is the start of the quoted segment.
  EXPECT_EQ(sketches[0].quote, (MeetingNaming::Sketch::Quote{"Hello, I'm Zo\u00EB", 40}));
  // Each suggestion carries the phrase it came from, or nothing if it came from the invitees.
  // "Pau" is still offered to voice 1: a name counts as taken once it is chosen for another voice,
  // not when another voice merely introduces itself with it.
  EXPECT_EQ(sketches[0].suggestions, (std::vector<MeetingNaming::Sketch::Suggestion>{
                                         {"Zo\u00EB", "I'm Zo\u00EB"}, {"Pau", std::nullopt}}));
  // Its own chosen name does not hide its suggestions.
  EXPECT_EQ(sketches[1].quote, (MeetingNaming::Sketch::Quote{"me llamo Pau", 100}));
  // "Pau" is both introduced and invited but listed once, with the phrase. " Bob \n Lee " is
  // tidied to "Bob Lee" before it is compared or shown.
  EXPECT_EQ(sketches[1].suggestions, (std::vector<MeetingNaming::Sketch::Suggestion>{
                                         {"Pau", "me llamo Pau"}, {"Zoe", std::nullopt}, {"Bob Lee", std::nullopt}}));

  // Without an introduction: the first turn of 8 to 24 words, else the
  // earliest longest one; in the room no invitees are offered.
  const MeetingRecord room({.bundleID = OngoingCall::inPersonBundleID,
                            .segments = {MeetingSegment(MeetingSpeaker::them, 0, 1, "one two three", 1),
                                         MeetingSegment(MeetingSpeaker::them, 20, 21, "four five six", 1),
                                         MeetingSegment(MeetingSpeaker::them, 40, 41, middling, 2)},
                            .event = MeetingEvent{"Weekly", 0, {"Zoe", "Bob"}}});
  const auto inRoom = MeetingNaming::sketches(room);
  ASSERT_EQ(inRoom.size(), 2u);
  // Both turns of voice 1 have three words, short of the 8 needed, and they are equally long, so
  // the earlier one at 0 is quoted.
  EXPECT_EQ(inRoom[0].quote->at, 0);
  EXPECT_EQ(inRoom[1].quote->text, middling);
  EXPECT_TRUE(inRoom[0].suggestions.empty());
  // A record without turns has no voices to sketch and gives an empty list.
  EXPECT_TRUE(MeetingNaming::sketches(MeetingRecord()).empty());
}

// The user's voice becomes "you" or "your", and the capital depends on where the label stands, not
// on how it was written.
TEST(MeetingNaming, TheUserInEnglish) {
  const MeetingRecord mine = heardIn({"en-US"}, {MeetingVoiceName(2, "", true, false)}, OngoingCall::inPersonBundleID);
  struct Case {
    const char* page;
    const char* written;
  };
  // An opening parenthesis or a list dash starts afresh, so the pronoun after it takes a capital.
  // In a task's owner list each owner does too, but "_Jordi, Person 2" isn't read as such a list
  // and gets the mid-sentence "you". The possessive counts only if its s ends the word: "Person
  // 2'said" becomes "You'said", not "Your" plus a remainder.
  const std::vector<Case> cases{
      {"Person 2 will send it.", "You will send it."},
      {"We asked Person 2.", "We asked you."},
      {"- [ ] Book the room \u2014 Person 2", "- [ ] Book the room \u2014 You"},
      {"- [ ] Plan \u2014 Jordi, Person 2", "- [ ] Plan \u2014 Jordi, You"},
      {"- [x] Plan \u2014 _Jordi, Person 2", "- [x] Plan \u2014 _Jordi, you"},
      {"Done. Person 2 agreed (Person 2)", "Done. You agreed (You)"},
      // Possessives read "your", never "you's".
      {"Person 2's slides", "Your slides"},
      {"We saw Person 2's slides", "We saw your slides"},
      {"We saw Person 2\u2019s slides", "We saw your slides"},
      {"- Person 2's deck", "- Your deck"},
      {"- [ ] Fix \u2014 Jordi, Person 2's", "- [ ] Fix \u2014 Jordi, Your"},
      {"Person 2'said", "You'said"},
      {"Person 2'sx and Person 21's", "You'sx and Person 21's"},
  };
  for (const auto& c : cases) EXPECT_EQ(applied(c.page, mine), c.written) << c.page;
}

// The word before the label decides the form of the pronoun, so a label can't be replaced without
// looking back at its preposition.
TEST(MeetingNaming, TheUserInOtherLanguages) {
  struct Case {
    const char* language;
    const char* page;
    const char* written;
  };
  // Spanish "con" merges with the pronoun and passes on its capital: "Con Persona 2" becomes
  // "Contigo". German "mit" takes "dir" while "für" and "über" take "dich", and the preposition is
  // recognised in capitals too, umlaut included. A task's owner stays "You" in Spanish. For ja-JP
  // the English word is used, capitalised even in mid-sentence, though the possessive still
  // follows its position.
  const std::vector<Case> cases{
      {"es-ES", "Hablar con Persona 2.", "Hablar contigo."},
      {"es-ES", "Con Persona 2 revisamos", "Contigo revisamos"},
      {"es-ES", "Esto es para Persona 2", "Esto es para ti"},
      {"es-ES", "Persona 2 enviar\u00E1 el plan", "T\u00FA enviar\u00E1 el plan"},
      {"es-ES", "- [ ] Reservar sala \u2014 Persona 2", "- [ ] Reservar sala \u2014 You"},
      {"es-ES", "Vimos a Persona 2, y Persona 2 dijo", "Vimos a ti, y t\u00FA dijo"},
      {"de-DE", "mit Person 2", "mit dir"},
      {"de-DE", "f\u00FCr Person 2", "f\u00FCr dich"},
      {"de-DE", "\u00DCBER Person 2", "\u00DCBER dich"},
      {"de-DE", "Person 2 schickt", "Du schickt"},
      {"fr-FR", "avec Person 2", "avec toi"},
      {"fr-FR", "Person 2 envoie", "Tu envoie"},
      {"ja-JP", "Person 2 and Person 2", "You and You"},
      {"ja-JP", "with Person 2's deck", "with your deck"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(applied(c.page, heardIn({c.language}, {MeetingVoiceName(2, "", true, false)},
                                      OngoingCall::inPersonBundleID)),
              c.written)
        << c.language << ": " << c.page;
  }
  // Headings are not read for the language: an English page with a Spanish heading.
  const TableLanguageGuesser guesser({{"Hablamos con Persona 2", {{"es", 0.9}}}, {"# Resumen\nHablamos con Persona 2", {{"en", 0.9}}}});
  // No languages are set here, so the guess alone decides between Spanish and English.
  const MeetingRecord room = heardIn({}, {MeetingVoiceName(2, "", true, false)}, OngoingCall::inPersonBundleID);
  // The table answers "es" for the body alone and "en" for the page with its heading. Getting
  // "contigo" therefore shows that the heading was removed before the lookup, while it still
  // stands in the written page.
  EXPECT_EQ(MeetingNaming::apply("# Resumen\nHablamos con Persona 2", room, guesser), "# Resumen\nHablamos contigo");
}

TEST(MeetingNaming, NamesAndTheOtherSide) {
  struct Case {
    const char* name;
    // This member hides the record helper only inside the struct; the rows below still call the
    // function.
    MeetingRecord record;
    const char* page;
    const char* written;
  };
  // Names are plain text on both sides of a replacement. The dot in "A.B (QA)" must not match the
  // x of "AxB (QA)", and "$1 \1 $0" must not be expanded as group references. Phrases such as "the
  // other person" are replaced only while they can mean one person, so two named invitees switch
  // that off. In a call voice 0 is the far side, so marking it as the user's leaves "Them"
  // unchanged.
  const std::vector<Case> cases{
      {"case-sensitive Them", heardIn({"en-US"}, {MeetingVoiceName(0, "Jordi", false, false)}),
       "Ask Them. THEM them", "Ask Jordi. THEM them"},
      {"a one-to-one name holding pattern characters",
       record({MeetingVoiceName(0, "Ann", false, false)}, "us.zoom.xos", MeetingEvent{"", 0, {" A.B (QA) "}}),
       "A.B (QA) agreed; AxB (QA) did not", "Ann agreed; AxB (QA) did not"},
      {"the other person, straight and curly",
       record({MeetingVoiceName(0, "Jordi", false, false)}),
       "the other person agreed. L\u2019autre personne a dit. l'altra persona", "Jordi agreed. Jordi a dit. Jordi"},
      {"no phrases with two named invitees",
       record({MeetingVoiceName(0, "Jordi", false, false)}, "us.zoom.xos", MeetingEvent{"", 0, {"A", "B"}}),
       "the other person agreed", "the other person agreed"},
      {"replacements inserted literally", record({MeetingVoiceName(1, "$1 \\1 $0", false, false)}),
       "Person 1 said", "$1 \\1 $0 said"},
      {"the user's voice 0 in a call stays", record({MeetingVoiceName(0, "", true, false)}), "Ask Them", "Ask Them"},
      {"owners in the room", record({MeetingVoiceName(0, "", true, false)}, OngoingCall::inPersonBundleID),
       "- [ ] Plan \u2014 someone\nSomeone said", "- [ ] Plan \u2014 You\nSomeone said"},
  };
  for (const auto& c : cases) EXPECT_EQ(applied(c.page, c.record), c.written) << c.name;
}

// A Person holds the name, whether it is the user, and the voice number if one is known.
TEST(CallPeople, PeopleOfARecord) {
  const auto numbered = std::vector<MeetingSegment>{them("a", 1), them("b", 2)};
  using People = std::vector<CallPeople::Person>;
  // In a call the user comes first and has no voice number, since the numbers belong to the other
  // side's voices.
  const CallPeople::Person you{"You", true, std::nullopt};
  EXPECT_EQ(CallPeople::people(record({}, "us.zoom.xos", std::nullopt, numbered)),
            (People{you, {"Person 1", false, 1}, {"Person 2", false, 2}}));
  // A single invitee stands for the whole other side as voice 0, even though two numbered voices
  // were heard.
  EXPECT_EQ(CallPeople::people(record({}, "us.zoom.xos", MeetingEvent{"", 0, {"Iker"}}, numbered)),
            (People{you, {"Iker", false, 0}}));
  // With several invitees nothing ties a name to a voice, so the numbers stay empty. Names are
  // trimmed and blank ones dropped.
  EXPECT_EQ(CallPeople::people(record({}, "us.zoom.xos", MeetingEvent{"", 0, {"A", " B ", ""}})),
            (People{you, {"A", false, std::nullopt}, {"B", false, std::nullopt}}));
  EXPECT_EQ(CallPeople::people(record({}, "us.zoom.xos", std::nullopt, {them("hi")})), (People{you, {"Them", false, 0}}));
  // In the room the user's marked voice comes first.
  EXPECT_EQ(CallPeople::people(record({MeetingVoiceName(2, "", true, false)}, OngoingCall::inPersonBundleID,
                                      std::nullopt, numbered)),
            (People{{"You", true, 2}, {"Person 1", false, 1}}));
}

TEST(CallPeople, PeopleLines) {
  // Marks the first name as the user, whatever it says: out.empty() is read before push_back adds
  // the person, so it is true just once.
  const auto people = [](std::vector<std::string> names) {
    std::vector<CallPeople::Person> out;
    for (auto& name : names) out.push_back({std::move(name), out.empty(), std::nullopt});
    return out;
  };
  struct Case {
    std::vector<CallPeople::Person> people;
    std::optional<int> count;
    std::optional<std::string> line;
  };
  // Up to three people are named in full; beyond that two are named and the rest counted, so five
  // give "3 others". A count above the list adds the difference: "You" with 3 gives "2 others". A
  // count below the list is ignored. "Them" turns lower case after "You and". With no names, a
  // count of 1 says nothing useful and gives no line.
  const std::vector<Case> cases{
      {people({"You", "Person 1", "Person 2"}), std::nullopt, "You, Person 1 and Person 2"},
      {people({"You", "Person 1", "Person 2", "Person 3", "Person 4"}), std::nullopt, "You, Person 1 and 3 others"},
      {people({"You", "Person 1", "Person 2", "Person 3"}), std::nullopt, "You, Person 1 and 2 others"},
      {people({"You"}), 3, "You and 2 others"},
      {people({"You", "Ana"}), 3, "You, Ana and 1 other"},
      {people({"You", "Them"}), std::nullopt, "You and them"},
      {people({"Them"}), std::nullopt, "Them"},
      {people({}), 2, "2 people"},
      {people({}), 1, std::nullopt},
      {people({"You", "Ana"}), 1, "You and Ana"},
  };
  for (const auto& c : cases) EXPECT_EQ(CallPeople::line(c.people, c.count), c.line) << c.people.size();
  EXPECT_EQ(CallPeople::joined({}), "");
  EXPECT_EQ(CallPeople::joined({"A"}), "A");
  EXPECT_EQ(CallPeople::joined({"A", "B", "C"}), "A, B and C");
}

// A seat is the user's, a zero-based place among the others, or unknown.
TEST(CallPeople, Seats) {
  // The others cover three cases: a numbered voice, a person without a number, and the undivided
  // side with number 0.
  const std::vector<CallPeople::Person> people{
      {"You", true, std::nullopt}, {"Nuria P\u00E9rez", false, 3}, {"Bob", false, std::nullopt}, {"Them", false, 0}};
  using Seat = CallPeople::Seat;
  struct Case {
    const char* name;
    Seat seat;
  };
  // A voice number above 0 gives its seat directly, 3 becoming 2, whether it comes from "Person 3"
  // or from Nuria's entry. Bob and Them have no such number and take their place among the others,
  // 1 and 2. "Person 0" and negative numbers are held at seat 0, and a number too large to parse
  // is unknown. Names match without regard to case, and a first name is enough, so "bob smith"
  // finds Bob.
  const std::vector<Case> cases{
      {"  you \n", Seat::You{}},
      {"Person 3", Seat::Other{2}},
      {"Person 0", Seat::Other{0}},
      {"Person -4", Seat::Other{0}},
      {"Person +2", Seat::Other{1}},
      {"Person 99999999999999999999", Seat::Unknown{}},
      {"Someone", Seat::Unknown{}},
      {"nuria p\u00E9rez", Seat::Other{2}},
      {"NURIA", Seat::Other{2}},
      {"bob smith", Seat::Other{1}},
      {"them", Seat::Other{2}},
      {"Zed", Seat::Unknown{}},
      {"   ", Seat::Unknown{}},
  };
  for (const auto& c : cases) EXPECT_EQ(CallPeople::seat(c.name, people), c.seat) << c.name;
}
