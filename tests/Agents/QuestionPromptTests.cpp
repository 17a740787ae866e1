/*
 * Covers reading questions from a tool's input, their stored JSON form, and the walk that collects
 * one answer per question. Reading tool input is lenient and drops what it can't use, while
 * fromJson is strict and throws. QuestionWalk moves forward with each answer() and back with
 * back(), and the answer to the last question returns Finished with a reply text for all of them.
 * The static reply() and answersByQuestion() are also tested directly, with lists that a walk
 * would not normally produce.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Agents/QuestionPrompt.hpp"

namespace vantrel {
namespace {

std::vector<QuestionPrompt> parse(const char* toolInput) { return QuestionPrompt::parseAll(Json::parse(toolInput)); }

TEST(QuestionPromptParseTest, ReadsQuestionsOptionsHeadersAndMultiSelect) {
  // Of the five options in the second question only "S" and " " survive: an empty, missing or
  // non-string label drops the option. An empty description becomes no description.
  const auto questions = parse(R"({"questions":[
      {"question":"Which colour?","header":"Colour","multiSelect":false,
       "options":[{"label":"Blue","description":"The sky"},{"label":"Red","description":""}]},
      {"question":"  Which sizes?  ","header":"","multiSelect":true,
       "options":[{"label":"S"},{"label":" "},{"label":""},{"description":"no label"},{"label":7}]}
  ],"other":1})");
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0], (QuestionPrompt{"Which colour?", "Colour", {{"Blue", "The sky"}, {"Red", std::nullopt}},
                                          false}));
  // Not trimmed; a label of spaces is a label; an empty header is a header.
  EXPECT_EQ(questions[1], (QuestionPrompt{"  Which sizes?  ", "", {{"S", std::nullopt}, {" ", std::nullopt}}, true}));
}

TEST(QuestionPromptParseTest, UnreadableInputsGiveFewerOrNoQuestions) {
  struct Case {
    const char* input;
    std::size_t count;
  };
  // None of these shapes throws; the caller just gets fewer questions. A question whose text is
  // blank, missing or not a string is skipped alone, so the blank one before "b" leaves a count of
  // 1.
  const std::vector<Case> cases = {
      {R"({})", 0},
      {R"([])", 0},
      {R"("questions")", 0},
      {R"({"questions":{"question":"x"}})", 0},
      {R"({"questions":[{"question":"a"},"b"]})", 0},  // one non-object spoils the list
      {R"({"questions":[{"question":" \n\t "},{"question":"b"}]})", 1},
      {R"({"questions":[{"question":""},{"question":3},{"header":"h"}]})", 0},
      {R"({"questions":[{"question":"a","options":[{"label":"x"},"y"]}]})", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.input).size(), c.count) << c.input;
  // Options that are not a list of objects are no options at all.
  EXPECT_TRUE(parse(R"({"questions":[{"question":"a","options":[{"label":"x"},"y"]}]})")[0].options.empty());
}

// Only the JSON value true counts, so "true" and 1 do not. At least one option must also survive
// parsing, and the option with an empty label does not.
TEST(QuestionPromptParseTest, MultiSelectNeedsAnOptionAndTrue) {
  EXPECT_FALSE(parse(R"({"questions":[{"question":"a","multiSelect":true}]})")[0].multiSelect);
  EXPECT_FALSE(parse(R"({"questions":[{"question":"a","multiSelect":true,"options":[{"label":""}]}]})")[0].multiSelect);
  EXPECT_FALSE(parse(R"({"questions":[{"question":"a","multiSelect":"true","options":[{"label":"x"}]}]})")[0]
                   .multiSelect);
  EXPECT_FALSE(parse(R"({"questions":[{"question":"a","multiSelect":1,"options":[{"label":"x"}]}]})")[0].multiSelect);
  EXPECT_TRUE(parse(R"({"questions":[{"question":"a","multiSelect":true,"options":[{"label":"x"}]}]})")[0].multiSelect);
}

TEST(QuestionPromptParseTest, ParseGivesTheFirst) {
  EXPECT_FALSE(QuestionPrompt::parse(Json::parse("{}")).has_value());
  EXPECT_EQ(QuestionPrompt::parse(Json::parse(R"({"questions":[{"question":"a"},{"question":"b"}]})"))->question, "a");
}

TEST(QuestionPromptJsonTest, RoundTripAndRequiredFields) {
  // One option has a detail and the other has none, and the header is unset, so the expected text
  // shows that missing optionals leave no key behind.
  const QuestionPrompt prompt{"Q?", std::nullopt, {{"A", "detail"}, {"B", std::nullopt}}, true};
  EXPECT_EQ(Json::write(prompt.toJson()),
            R"({"multiSelect":true,"options":[{"detail":"detail","label":"A"},{"label":"B"}],"question":"Q?"})");
  EXPECT_EQ(QuestionPrompt::fromJson(Json::parse(Json::write(prompt.toJson()))), prompt);
  // Unlike the tool input, the stored form must name both options and multiSelect, even when they
  // are empty or false.
  EXPECT_THROW(QuestionPrompt::fromJson(Json::parse(R"({"question":"q","options":[]})")), DecodingError);
  EXPECT_THROW(QuestionPrompt::fromJson(Json::parse(R"({"question":"q","multiSelect":false})")), DecodingError);
  // An option without a label is an error here, where parseAll would drop it.
  EXPECT_THROW(QuestionPrompt::fromJson(Json::parse(R"({"question":"q","options":[{}],"multiSelect":false})")),
               DecodingError);
}

// The two options are fixed because the walk tests look only at the text, the header and the
// multi-select flag.
QuestionPrompt q(std::string text, std::optional<std::string> header = std::nullopt, bool multi = false) {
  return QuestionPrompt{std::move(text), std::move(header), {{"One", std::nullopt}, {"Two", std::nullopt}}, multi};
}

TEST(QuestionWalkTest, WalksThreeQuestionsIncludingMultiSelect) {
  QuestionWalk walk({q("Which colour?", "Colour"), q("Which toppings?", "Toppings", true), q("Size?", "Size")});
  EXPECT_EQ(walk.step(), 0);
  EXPECT_EQ(walk.current()->question, "Which colour?");
  EXPECT_EQ(walk.position(), "1 of 3");
  EXPECT_FALSE(walk.canGoBack());
  EXPECT_FALSE(walk.isLast());
  EXPECT_FALSE(walk.earlierAnswers().has_value());

  EXPECT_EQ(walk.answer("Blue"), QuestionWalk::Outcome(QuestionWalk::Next{}));
  EXPECT_EQ(walk.position(), "2 of 3");
  EXPECT_TRUE(walk.current()->multiSelect);
  EXPECT_EQ(walk.earlierAnswers(), "Colour: Blue");
  // The map stays empty until each question has an answer; here there is one answer for three
  // questions.
  EXPECT_TRUE(walk.answersByQuestion().empty());

  // A multi-select answer is the picked labels joined by the host app.
  EXPECT_EQ(walk.answer("Cheese, Olives"), QuestionWalk::Outcome(QuestionWalk::Next{}));
  EXPECT_TRUE(walk.isLast());
  EXPECT_EQ(walk.earlierAnswers(), "Colour: Blue \u00B7 Toppings: Cheese, Olives");

  // The last answer produces the reply: each pair is "label"="answer", joined by a comma and a
  // space, with the header as the label where it is usable.
  const auto outcome = walk.answer("Large");
  EXPECT_EQ(outcome, QuestionWalk::Outcome(QuestionWalk::Finished{
                         R"("Colour"="Blue", "Toppings"="Cheese, Olives", "Size"="Large")"}));
  EXPECT_EQ(walk.step(), 2);  // stays on the last question
  // The map is keyed by the full question text, whereas the reply above uses the headers.
  const std::map<std::string, std::string> expected = {
      {"Which colour?", "Blue"}, {"Which toppings?", "Cheese, Olives"}, {"Size?", "Large"}};
  EXPECT_EQ(walk.answersByQuestion(), expected);
}

TEST(QuestionWalkTest, BackKeepsAnswersAndAnsweringAgainReplacesThem) {
  QuestionWalk walk({q("A?"), q("B?"), q("C?")});
  // Going back from the first question does nothing, so the step can't become negative.
  walk.back();
  EXPECT_EQ(walk.step(), 0);
  walk.answer("first");
  walk.back();
  EXPECT_EQ(walk.step(), 0);
  EXPECT_EQ(walk.currentAnswer(), "first");
  // A second answer to the same question overwrites the first instead of adding an entry. The next
  // question was never answered, so it has no current answer.
  walk.answer("again");
  EXPECT_EQ(walk.step(), 1);
  EXPECT_FALSE(walk.currentAnswer().has_value());
  walk.answer("b");
  const auto outcome = walk.answer("c");
  EXPECT_EQ(outcome, QuestionWalk::Outcome(QuestionWalk::Finished{R"("A?"="again", "B?"="b", "C?"="c")"}));
}

// A lone question needs no label, so neither its header nor any quoting appears. Spaces, quotes
// and the line break come back exactly as given, and there is no position to show.
TEST(QuestionWalkTest, OneQuestionRepliesWithTheAnswerUnchanged) {
  QuestionWalk walk({q("Proceed?", "Go")});
  EXPECT_FALSE(walk.position().has_value());
  EXPECT_TRUE(walk.isLast());
  const std::string answer = "  Yes, \"do it\"\n now ";
  EXPECT_EQ(walk.answer(answer), QuestionWalk::Outcome(QuestionWalk::Finished{answer}));
}

TEST(QuestionWalkTest, NoQuestionsFinishesAtOnce) {
  // An empty walk counts as being on its last question, so the first answer finishes it and is
  // returned as the reply. No question text exists to key the map, which stays empty.
  QuestionWalk walk({});
  EXPECT_TRUE(walk.isLast());
  EXPECT_FALSE(walk.current().has_value());
  EXPECT_FALSE(walk.currentAnswer().has_value());
  EXPECT_EQ(walk.answer("x"), QuestionWalk::Outcome(QuestionWalk::Finished{"x"}));
  EXPECT_TRUE(walk.answersByQuestion().empty());
}

TEST(QuestionWalkTest, SharedHeadersFallBackToQuestionTexts) {
  // Headers are compared after trimming, so "Scope" and " Scope\n" collide and both questions use
  // their texts as labels. "  Name  " is unique and is used in trimmed form.
  QuestionWalk walk({q("First scope?", "Scope"), q("Second scope?", " Scope\n"), q("Name?", "  Name  ")});
  walk.answer("a");
  walk.answer("b");
  EXPECT_EQ(walk.earlierAnswers(), "First scope?: a \u00B7 Second scope?: b");
  const auto outcome = walk.answer("c");
  EXPECT_EQ(outcome,
            QuestionWalk::Outcome(QuestionWalk::Finished{R"("First scope?"="a", "Second scope?"="b", "Name"="c")"}));
}

TEST(QuestionWalkTest, ReplyCollapsesAndEscapes) {
  // One question has no header and the other a blank one, so both are labelled by their texts.
  // Backslashes and quotes are escaped in labels and answers alike, and the line break and double
  // space in the first answer each become one space.
  const std::vector<QuestionPrompt> questions = {q("Path\\to?", std::nullopt), q("Say \"hi\"?", " ")};
  EXPECT_EQ(QuestionWalk::reply(questions, {"line one\nline  two", "a \"quote\" and \\ slash"}),
            R"("Path\\to?"="line one line two", "Say \"hi\"?"="a \"quote\" and \\ slash")");
  // Pairs stop at the shorter list; fewer than two questions take the first answer as it is.
  EXPECT_EQ(QuestionWalk::reply(questions, {"x"}), R"("Path\\to?"="x")");
  EXPECT_EQ(QuestionWalk::reply({q("A")}, {" a ", "b"}), " a ");
  EXPECT_EQ(QuestionWalk::reply({}, {}), "");
}

TEST(QuestionWalkTest, EarlierAnswersCollapseTheAnswerNotTheLabel) {
  QuestionWalk walk({q("Why\n  now?"), q("B?")});
  // The answer loses its outer spaces and each inner run becomes one space, but the line break
  // inside the question text is kept.
  walk.answer(" because\n\tof  it ");
  EXPECT_EQ(walk.earlierAnswers(), "Why\n  now?: because of it");
}

TEST(QuestionWalkTest, AnswersByQuestionNeedsDistinctTextsAndEqualLengths) {
  // A map can hold only one entry for a repeated text, so the result is empty rather than missing
  // an answer.
  EXPECT_TRUE(QuestionWalk::answersByQuestion({q("Same?"), q("Same?")}, {"a", "b"}).empty());
  // Canonically equal texts are the same question (é composed and decomposed).
  EXPECT_TRUE(QuestionWalk::answersByQuestion({q("Caf\u00E9?"), q("Cafe\u0301?")}, {"a", "b"}).empty());
  EXPECT_TRUE(QuestionWalk::answersByQuestion({q("A?"), q("B?")}, {"a"}).empty());
  EXPECT_TRUE(QuestionWalk::answersByQuestion({}, {}).empty());
  const std::map<std::string, std::string> expected = {{"A?", "a"}, {"B?", "b"}};
  // Equal headers do no harm here, because the keys are the question texts.
  EXPECT_EQ(QuestionWalk::answersByQuestion({q("A?", "H"), q("B?", "H")}, {"a", "b"}), expected);
}

TEST(QuestionWalkTest, PositionIsOneLocalizableText) {
  // Both numbers sit in one translatable text, so a translation can change the words around them.
  Localized::setTable("es", {{"%lld of %lld", "%lld de %lld"}});
  QuestionWalk walk({q("A?"), q("B?")});
  walk.answer("a");
  EXPECT_EQ(walk.position(), "2 de 2");
  Localized::clearTable();
}

}  // namespace
}  // namespace vantrel
