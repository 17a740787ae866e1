// Online notes: the request body as golden bytes, the reading of replies,
// the never-left codes, the model family, the lenient reading of answers in
// both shapes, and notes made of them through the ledger.
#include <gtest/gtest.h>

#include <algorithm>

#include "VantrelCore/Notes/CloudNotesWritten.hpp"

namespace vantrel {
namespace {

using Reply = CloudNotes::Reply;
using Draft = CloudNotes::Draft;

TEST(CloudNotes, RequestBodiesAreCompactSortedWithSlashesEscaped) {
  // Keys come out in alphabetical order whatever the order of the arguments, slashes as \/ and the
  // line feed as \n, while the two bytes of the accented letter stay raw. The expected text is
  // split in three because a raw string literal would not turn \xC3\xA9 into bytes.
  EXPECT_EQ(CloudNotes::requestBody("t/1", "Be brief.", "Say \"hi\"/\xC3\xA9\n", std::string(CloudNotes::topicsShape)),
            R"({"instructions":"Be brief.","prompt":"Say \"hi\"\/)"
            "\xC3\xA9"
            R"(\n","shape":"topics","token":"t\/1"})");
  // Without a shape the key is left out altogether, not written as null.
  EXPECT_EQ(CloudNotes::requestBody("t", "I", "P", std::nullopt), R"({"instructions":"I","prompt":"P","token":"t"})");
}

TEST(CloudNotes, SizeCountsUtf16Units) {
  EXPECT_EQ(CloudNotes::size(""), 0);
  // Neither bytes nor characters are counted. This text has three bytes and two units; the next
  // has five bytes, two characters and three units.
  EXPECT_EQ(CloudNotes::size("a\xC3\xA9"), 2);
  EXPECT_EQ(CloudNotes::size("a\xF0\x9F\x98\x80"), 3);  // an emoji is two units
  EXPECT_EQ(CloudNotes::promptLimit, 390000);
  EXPECT_EQ(CloudNotes::instructionsLimit, 10000);
}

TEST(CloudNotes, ReadingReplies) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    Reply reply;
  };
  // This is the inner JSON once the outer reply has been read. Notes sent as a text are handed on
  // with their escapes undone and not otherwise rewritten.
  const std::string answer = R"({"summary":"We met."})";
  // The status comes first: 401 and 413 settle the result whatever the body holds, and a 500 is
  // unavailable even with notes in it. With 200, notes must be a text, an object or a list. An
  // object is written out again with sorted keys and escaped slashes, so title and summary change
  // places. A model that is not a text is dropped without failing the reply.
  const std::vector<Case> cases{
      {"notes as a text holding JSON", 200, R"({"notes":"{\"summary\":\"We met.\"}","model":"gemini-2.5-pro"})",
       {Reply::Notes{answer, "gemini-2.5-pro"}}},
      {"notes as an object, no model", 200, R"({"notes":{"title":"a/b","summary":"We met."}})",
       {Reply::Notes{R"({"summary":"We met.","title":"a\/b"})", std::nullopt}}},
      {"notes as a list, model not a text", 200, R"({"notes":[1,"x"],"model":5})",
       {Reply::Notes{R"([1,"x"])", std::nullopt}}},
      {"notes a number", 200, R"({"notes":5,"model":"m"})", {Reply::Unavailable{}}},
      {"notes null", 200, R"({"notes":null})", {Reply::Unavailable{}}},
      {"notes a Boolean", 200, R"({"notes":true})", {Reply::Unavailable{}}},
      {"model alone", 200, R"({"model":"m"})", {Reply::Unavailable{}}},
      {"not JSON", 200, "<html>", {Reply::Unavailable{}}},
      {"a list", 200, "[]", {Reply::Unavailable{}}},
      {"token refused, any body", 401, R"({"notes":"x"})", {Reply::BadToken{}}},
      {"token refused, no JSON", 401, "", {Reply::BadToken{}}},
      {"too large", 413, "", {Reply::TooLarge{}}},
      {"server error", 500, R"({"notes":"x"})", {Reply::Unavailable{}}},
      {"not found", 404, "", {Reply::Unavailable{}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reply::read(c.status, c.body), c.reply);
  }
  EXPECT_EQ((Reply{Reply::Notes{}}).logName(), "notes");
  EXPECT_EQ((Reply{Reply::BadToken{}}).logName(), "token refused");
  EXPECT_EQ((Reply{Reply::TooLarge{}}).logName(), "too large");
  EXPECT_EQ((Reply{Reply::Unavailable{}}).logName(), "unavailable");
  // No status in the table above reads as offline; here the reply is built by hand to check its
  // log name.
  EXPECT_EQ((Reply{Reply::Offline{}}).logName(), "offline");
}

TEST(CloudNotes, FiveTransportCodesMeanTheRequestNeverLeft) {
  // After a timeout or a lost connection the server may already have the request, so those codes
  // must not pass for never left. The positive 1009 in the second list shows that the sign counts.
  for (const int code : {-1009, -1020, -1018, -1003, -1006}) EXPECT_TRUE(CloudNotes::neverLeft(code)) << code;
  // Timed out, cannot connect, connection lost, secure connection failed, none.
  for (const int code : {-1001, -1004, -1005, -1200, 0, 1009}) EXPECT_FALSE(CloudNotes::neverLeft(code)) << code;
}

TEST(CloudNotes, ModelFamily) {
  const std::optional<std::string> gemini = "Google's Gemini";
  const std::optional<std::string> gpt = "OpenAI's GPT";
  // A missing model name falls back to Gemini, but a name that is present and unknown gives
  // nothing, as claude-sonnet shows.
  EXPECT_EQ(CloudNotes::maker(std::nullopt), gemini);
  EXPECT_EQ(CloudNotes::maker("GPT-5.1"), gpt);
  EXPECT_EQ(CloudNotes::maker("OpenAI/gpt-oss"), gpt);
  EXPECT_EQ(CloudNotes::maker("GeMiNi-2.5-flash"), gemini);
  EXPECT_EQ(CloudNotes::maker("google/gemma"), gemini);
  EXPECT_EQ(CloudNotes::maker("claude-sonnet"), std::nullopt);
  // Finding gpt somewhere in the name is not enough; letter case, though, makes no difference.
  EXPECT_EQ(CloudNotes::maker("my-gpt"), std::nullopt);
}

TEST(CloudNotes, FindingTheAnswer) {
  // The object is taken out of the prose on both sides. With no "topics" key the draft is flat,
  // and an empty to-do list is still a valid answer.
  const auto flat = CloudNotes::parse("Here you go: {\"summary\": \"We met.\", \"todos\": []} Hope it helps!");
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->summary, "We met.");
  EXPECT_FALSE(flat->byTopic);
  EXPECT_TRUE(flat->lines.todos.empty());

  // An object needs some real content to count as an answer: a title or a list of words alone is
  // refused, and so is an empty object. The other texts have braces in the wrong order, an object
  // that never closes, or no object.
  for (const std::string text : {R"({"title":"Only a title"})", R"({"words_to_check":[]})", "} nothing {",
                                 "{ no end", "", "{}", R"({"summary": )"})
    EXPECT_EQ(CloudNotes::parse(text), std::nullopt) << text;

  // The key alone settles the shape: a null under "topics" still makes this an answer by topic,
  // only with no topics in it.
  const auto nullTopics = CloudNotes::parse(R"({"topics": null})");
  ASSERT_TRUE(nullTopics);
  EXPECT_TRUE(nullTopics->byTopic);
  EXPECT_TRUE(nullTopics->topics.empty());

  // Nesting too deep to read is no answer, not a crash.
  EXPECT_EQ(CloudNotes::parse(R"({"summary":)" + std::string(100000, '[') + std::string(100000, ']') + "}"),
            std::nullopt);
}

TEST(CloudNotes, ReadingMembersLeniently) {
  // Each member is read on its own, so one of the wrong type spoils neither its neighbours nor the
  // whole answer. Numbers become text, 7 giving "7", while a Boolean where text is expected gives
  // an empty text.
  const auto draft = CloudNotes::parse(R"({
    "summary": 7, "title": true,
    "keyPoints": null, "key_points": ["ignored"],
    "words_to_check": [{"heard": "x"}], "wordsToCheck": [
      {"heard": ["Kwik", " Quik "], "best": true, "sources": "S1"},
      {"heard": "Acme , ACME,", "best": 7, "sources": ["S2", 3, null]},
      "not an object"],
    "decisions": ["Ship it", {"text": 2.5, "sources": "S1, S2;S3", "context": "why"}, 5, {"sources": ["S4"]}],
    "questions": {"text": "not a list"},
    "todos": [
      {"text": "From text", "owner": "Ana", "owners": "Ana, Luis ,", "due": "Friday", "sources": ["S2"]},
      {"task": "", "text": "not taken"},
      {"task": null, "text": "Null task gives way"},
      {"task": 12},
      "skipped"],
    "topics": [{"title": "Price", "gist": "Cheap", "points": [
      "A plain point",
      {"text": "Decided", "decision": true, "sources": ["S1"]},
      {"text": "One", "decision": 1},
      {"text": "Text true", "decision": "true"},
      {"text": "Zero", "decision": 0},
      [1]]}, {"points": "nope"}, 3]
  })");
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->summary, "7");
  EXPECT_EQ(draft->title, "");
  EXPECT_TRUE(draft->keyPoints.empty());  // present but null wins over "key_points"
  EXPECT_TRUE(draft->byTopic);

  // Both spellings of the key are present, and the words come from "wordsToCheck"; the "x" under
  // "words_to_check" is nowhere in the result. The entry that is not an object is skipped.
  ASSERT_EQ(draft->words.size(), 2u);
  // Forms given as a list keep their spaces, and a single text for sources becomes a list of one.
  EXPECT_EQ(draft->words[0], (Draft::Word{{"Kwik", " Quik "}, "", {"S1"}}));
  // Forms given as one text are split at commas, trimmed, and emptied of blanks, so "Acme , ACME,"
  // gives two. In the list of sources the number 3 becomes "3" and the null is skipped.
  EXPECT_EQ(draft->words[1], (Draft::Word{{"Acme", "ACME"}, "7", {"S2", "3"}}));

  // Four entries give three decisions. A bare text is a decision without sources, the bare number
  // 5 is skipped, and an object without text is kept with an empty one. Sources in one text are
  // split at commas and semicolons but not trimmed, hence " S2".
  const std::vector<MeetingDraft::Fact> decisions{
      {"Ship it", {}, ""}, {"2.5", {"S1", " S2", "S3"}, "why"}, {"", {"S4"}, ""}};
  EXPECT_EQ(draft->lines.decisions, decisions);
  EXPECT_TRUE(draft->lines.questions.empty());

  // Unlike a decision, a to-do must be an object, so the bare text "skipped" is left out and five
  // entries give four.
  ASSERT_EQ(draft->lines.todos.size(), 4u);
  EXPECT_EQ(draft->lines.todos[0], (MeetingDraft::Todo{"From text", "Ana", {"Ana", "Luis"}, "Friday", {"S2"}}));
  // A task that is present but empty wins over "text". Only a missing or null task lets "text"
  // stand in, as the first and third to-dos show.
  EXPECT_EQ(draft->lines.todos[1].task, "");
  EXPECT_EQ(draft->lines.todos[2].task, "Null task gives way");
  EXPECT_EQ(draft->lines.todos[3].task, "12");

  // The bare 3 is no topic, but an object whose points are not a list still gives an empty one.
  // Dropping it is not the work of the reader.
  ASSERT_EQ(draft->topics.size(), 2u);
  // Only a real true or the number 1 marks these points as decided; the text "true" and the number
  // 0 do not. The nested list [1] gives no point.
  const std::vector<Draft::Point> points{{"A plain point", false, {}}, {"Decided", true, {"S1"}}, {"One", true, {}},
                                         {"Text true", false, {}},     {"Zero", false, {}}};
  EXPECT_EQ(draft->topics[0], (Draft::Topic{"Price", "Cheap", points}));
  EXPECT_EQ(draft->topics[1], (Draft::Topic{}));
}

TEST(CloudNotes, NamesInAListAreTakenAsTheyAre) {
  const auto draft = CloudNotes::parse(R"({"todos": [{"task": "t", "owners": [" Ana ", "", 3, false]}]})");
  ASSERT_TRUE(draft);
  // Names in a list are neither trimmed nor filtered, so the spaces and the empty name stay.
  // Owners given as one text are split and trimmed instead. The number becomes "3" and the Boolean
  // is skipped.
  EXPECT_EQ(draft->lines.todos.at(0).owners, (std::vector<std::string>{" Ana ", "", "3"}));
}

// --- Notes from a draft -------------------------------------------------------------

MeetingRecord kitchenCall() {
  // Drafts cite these four segments as S1 to S4, in this order: tiles, quote, launch, budget.
  // Changing the order or the words here changes what the tests below accept as grounded. The
  // starts, 0, 10, 20 and 30 seconds, are where an item's time comes from.
  return MeetingRecord(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos",
      .startedAt = 1767323045,
      .endedAt = 1767323045 + 3600,
      .segments = {MeetingSegment(MeetingSpeaker::me, 0, 5, "Let's go over the kitchen tiles and the budget."),
                   MeetingSegment(MeetingSpeaker::them, 10, 15, "I'll send the quote by Friday."),
                   MeetingSegment(MeetingSpeaker::me, 20, 25, "Great, so we agreed the launch moves to September."),
                   MeetingSegment(MeetingSpeaker::them, 30, 35, "What is the budget for the new tiles?")}});
}

MeetingDraft::Fact drafted(std::string text, std::vector<std::string> sources) {
  return MeetingDraft::Fact{std::move(text), std::move(sources), ""};
}

TEST(CloudNotes, FlatNotesKeepGroundedItemsAndKeyPointsThatAddSomething) {
  Draft draft;
  draft.summary = "The kitchen was planned.";
  // The quotation marks around the title and its final full stop are removed on the way to the
  // notes.
  draft.title = "\"Kitchen tiles and delivery dates.\"";
  // The call has only four lines, so S99 points at nothing and its decision is dropped.
  draft.lines.decisions = {drafted("The launch moves to September", {"S3"}), drafted("An invented decision", {"S99"})};
  draft.keyPoints = {
      drafted("Tiles: the budget for the kitchen is still open", {"S4", "S1"}),
      drafted("Launch moves to September", {"S3"}),                         // repeats the decision
      drafted("Tiles: the budget for the kitchen is still open!", {"S1"}),  // same key as a kept one
      drafted("Cites nothing that exists", {"S42"}),
      drafted("   ", {"S1"}),
  };
  const CloudNotes::Written written = CloudNotes::notes(draft, kitchenCall());
  const MeetingNotes& notes = written.notes;
  EXPECT_EQ(notes.summary, "The kitchen was planned.");
  EXPECT_EQ(notes.title(), "Kitchen tiles and delivery dates");
  ASSERT_EQ(notes.decisions.size(), 1u);
  EXPECT_EQ(notes.decisions[0].sources, (std::vector<int>{3}));
  ASSERT_EQ(notes.keyPoints.size(), 1u);
  EXPECT_EQ(notes.keyPoints[0],
            (MeetingNotes::Item{"Tiles: the budget for the kitchen is still open", std::nullopt, {1, 4}, 0, {}}));
  EXPECT_TRUE(notes.topics.empty());
  // Seven entries went in: one decision and one key point are kept, and the invented decision and
  // four key points are dropped. Summary and title are not counted.
  EXPECT_EQ(written.tally, (MeetingLedger::Tally{2, 5}));
}

TEST(CloudNotes, FlatNotesCutEachListAtItsLimit) {
  Draft draft;
  // Nine different words make nine decisions that should not be taken for repeats of each other,
  // one more than the limit of eight. "Install" comes last, so it is the one to be cut.
  const std::vector<std::string> words{"Paint", "Hire",   "Order",   "Move",    "Cancel",
                                       "Budget", "Kitchen", "Replace", "Install"};
  for (const auto& word : words) draft.lines.decisions.push_back(drafted(word + " " + word + "s everywhere", {"S3"}));
  // Six key points are one more than the limit of five. For i = 0 the text is "AlphaPaint stays
  // Hireish", and words[i + 1] reaches index 6 at most, inside the nine words.
  for (int i = 0; i < 6; ++i) {
    draft.keyPoints.push_back(drafted(std::string(1, static_cast<char>('A' + i)) + "lpha" + words[i] + " stays " +
                                       words[i + 1] + "ish",
                                   {"S1"}));
  }
  const CloudNotes::Written written = CloudNotes::notes(draft, kitchenCall());
  EXPECT_LE(written.notes.decisions.size(), 8u);
  EXPECT_TRUE(std::none_of(written.notes.decisions.begin(), written.notes.decisions.end(),
                           [](const auto& item) { return item.text.starts_with("Install"); }));
  EXPECT_EQ(written.notes.keyPoints.size(), 5u);
  // Nine decisions and six key points make 15. Entries cut at a limit must be counted as dropped,
  // or the sum falls short.
  EXPECT_EQ(written.tally.kept + written.tally.dropped, 15);
  EXPECT_GE(written.tally.dropped, 2);  // the ninth decision and the sixth key point
}

TEST(CloudNotes, NotesByTopicFileNoFlatDecisionsAndPutYourToDosFirst) {
  Draft draft;
  // The flag is set by hand here; parse sets it when the answer has a "topics" key. With it on,
  // flat decisions and key points stay out of the notes, even those that cite real lines.
  draft.byTopic = true;
  draft.summary = "Tiles and launch.";
  draft.title = "Kitchen launch";
  draft.lines.decisions = {drafted("The launch moves to September", {"S3"}), drafted("Tiles chosen", {"S1"}),
                           drafted("Budget set", {"S4"})};
  draft.lines.todos = {MeetingDraft::Todo{"Send the quote", "", {}, "Friday", {"S2"}},
                       MeetingDraft::Todo{"Move the launch to September", "", {"You"}, "", {"S3"}}};
  draft.keyPoints = {drafted("Never used in this shape", {"S1"})};
  draft.topics = {Draft::Topic{"Launch plan",
                               "When the launch happens.",
                               {Draft::Point{"Launch: moves to September", true, {"S3"}},
                                Draft::Point{"Invented: nobody said this", false, {"S77"}}}}};
  const CloudNotes::Written written = CloudNotes::notes(draft, kitchenCall());
  const MeetingNotes& notes = written.notes;
  EXPECT_TRUE(notes.decisions.empty());
  EXPECT_TRUE(notes.keyPoints.empty());
  EXPECT_EQ(notes.title(), "Kitchen launch");
  ASSERT_EQ(notes.topics.size(), 1u);
  // The second point cites S77, which does not exist, so only the decided one is left, and the
  // topic stands on that alone.
  ASSERT_EQ(notes.topics[0].points.size(), 1u);
  EXPECT_TRUE(notes.topics[0].points[0].decided);
  ASSERT_EQ(notes.todos.size(), 2u);
  EXPECT_EQ(notes.todos[0].owner, "You");
  EXPECT_EQ(notes.todos[0].sources, (std::vector<int>{3}));
  EXPECT_GE(written.tally.dropped, 4);  // three flat decisions and the invented point
}

TEST(CloudNotes, AnAnswerWhoseItemsAllFailKeepsOnlySummaryAndTitle) {
  // Each item fails in its own way: S9 lies past the last line, S0 before the first, the question
  // is a bare text without sources, and the key point has an empty list of them.
  const auto draft = CloudNotes::parse(R"({"summary":"Met.","title":"Tiles","decisions":[{"text":"X","sources":["S9"]}],
    "todos":[{"task":"Y","sources":"S0"}],"questions":["Why?"],"keyPoints":[{"text":"Z","sources":[]}]})");
  ASSERT_TRUE(draft);
  const CloudNotes::Written written = CloudNotes::notes(*draft, kitchenCall());
  // Summary and title cite no lines, so they stay even when everything else is dropped.
  EXPECT_EQ(written.notes.summary, "Met.");
  EXPECT_EQ(written.notes.title(), "Tiles");
  EXPECT_TRUE(written.notes.decisions.empty());
  EXPECT_TRUE(written.notes.todos.empty());
  EXPECT_TRUE(written.notes.questions.empty());
  EXPECT_TRUE(written.notes.keyPoints.empty());
  EXPECT_EQ(written.tally, (MeetingLedger::Tally{0, 4}));
}

}  // namespace
}  // namespace vantrel
