/*
 * Reads the questions an agent asks from its tool input and walks a person through them one at a
 * time. Parsing is tolerant of single bad entries but rejects a list that holds anything other
 * than objects. The walk keeps one answer slot per question and a current step; answering fills
 * the slot and moves on, and the last answer produces the combined reply. Answers can be had as
 * one text for the agent or as a map keyed by question, and the two treat gaps differently.
 */
#include "VantrelCore/Agents/QuestionPrompt.hpp"

#include <algorithm>
#include <set>

#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// Backslashes first, so the backslashes added for quotes are not doubled.
std::string escaped(std::string_view text) {
  return Text::replaceAll(Text::replaceAll(text, "\\", "\\\\"), "\"", "\\\"");
}

// A null pointer means the member was not found. One element of another type rejects the whole
// list, while an empty array passes.
bool isListOfObjects(const JsonValue* value) {
  if (value == nullptr || !value->is_array()) return false;
  for (const auto& element : *value) {
    if (!element.is_object()) return false;
  }
  return true;
}

std::optional<QuestionPrompt> promptFrom(const JsonValue& object) {
  const std::string* question = Json::textMember(object, "question");
  // The trimmed copy serves only this test for blank text; the question is stored as it was sent.
  if (question == nullptr || Text::trimWhitespaceAndNewlines(*question).empty()) return std::nullopt;

  QuestionPrompt prompt;
  prompt.question = *question;
  const JsonValue* options = Json::member(object, "options");
  // An unusable option list does not discard the question: it stays, with no options to choose
  // from.
  if (isListOfObjects(options)) {
    for (const auto& element : *options) {
      const std::string* label = Json::textMember(element, "label");
      if (label == nullptr || label->empty()) continue;
      QuestionOption option{*label, std::nullopt};
      if (const std::string* description = Json::textMember(element, "description"); description && !description->empty()) {
        option.detail = *description;
      }
      prompt.options.push_back(std::move(option));
    }
  }
  if (const std::string* header = Json::textMember(object, "header")) prompt.header = *header;
  const JsonValue* multiSelect = Json::member(object, "multiSelect");
  // Must come after the options are gathered, since choosing several makes sense only when at
  // least one usable option was kept. A value that is not a boolean counts as false.
  prompt.multiSelect = !prompt.options.empty() && multiSelect != nullptr && multiSelect->is_boolean() &&
                       multiSelect->get<bool>();
  return prompt;
}

std::optional<std::string> trimmedHeader(const QuestionPrompt& prompt) {
  if (!prompt.header) return std::nullopt;
  return Text::trimWhitespaceAndNewlines(*prompt.header);
}

// The trimmed header when it names this question alone, else the question.
std::string label(const QuestionPrompt& prompt, const std::vector<QuestionPrompt>& among) {
  const auto header = trimmedHeader(prompt);
  if (!header || header->empty()) return prompt.question;
  // The count includes the prompt itself, so 1 means the header is unique. If two questions share
  // the header "Auth", both are labelled with their full question text, so that their answers can
  // be told apart.
  std::size_t sharing = 0;
  for (const auto& other : among) {
    const auto otherHeader = trimmedHeader(other);
    if (otherHeader && Text::canonicallyEqual(*otherHeader, *header)) ++sharing;
  }
  return sharing == 1 ? *header : prompt.question;
}

}  // namespace

namespace {

constexpr auto optionFields =
    Json::fields(Json::required("label", &QuestionOption::label), Json::optional("detail", &QuestionOption::detail));

constexpr auto promptFields = Json::fields(
    Json::required("question", &QuestionPrompt::question), Json::optional("header", &QuestionPrompt::header),
    Json::required("options", &QuestionPrompt::options), Json::required("multiSelect", &QuestionPrompt::multiSelect));

}  // namespace

JsonValue QuestionOption::toJson() const { return Json::encode(*this, optionFields); }
QuestionOption QuestionOption::fromJson(const JsonValue& value) { return Json::decode(value, optionFields); }

JsonValue QuestionPrompt::toJson() const { return Json::encode(*this, promptFields); }
QuestionPrompt QuestionPrompt::fromJson(const JsonValue& value) { return Json::decode(value, promptFields); }

std::vector<QuestionPrompt> QuestionPrompt::parseAll(const JsonValue& toolInput) {
  std::vector<QuestionPrompt> out;
  if (!toolInput.is_object()) return out;
  const JsonValue* questions = Json::member(toolInput, "questions");
  if (!isListOfObjects(questions)) return out;
  for (const auto& element : *questions) {
    // Entries without a usable question are skipped, so positions in the result can differ from
    // those in the input.
    if (auto prompt = promptFrom(element)) out.push_back(std::move(*prompt));
  }
  return out;
}

std::optional<QuestionPrompt> QuestionPrompt::parse(const JsonValue& toolInput) {
  auto all = parseAll(toolInput);
  if (all.empty()) return std::nullopt;
  return std::move(all.front());
}

// --- QuestionWalk ------------------------------------------------------------

QuestionWalk::QuestionWalk(std::vector<QuestionPrompt> questions)
    : questions_(std::move(questions)), answers_(questions_.size()) {}

namespace {
bool inRange(std::int64_t step, std::size_t count) {
  // The sign test comes first so that the cast to unsigned cannot turn a negative step into a
  // large valid-looking number.
  return step >= 0 && static_cast<std::uint64_t>(step) < count;
}
}  // namespace

std::optional<QuestionPrompt> QuestionWalk::current() const {
  if (!inRange(step_, questions_.size())) return std::nullopt;
  return questions_[static_cast<std::size_t>(step_)];
}

std::optional<std::string> QuestionWalk::currentAnswer() const {
  if (!inRange(step_, answers_.size())) return std::nullopt;
  return answers_[static_cast<std::size_t>(step_)];
}

// The size is made signed before subtracting; with no questions the result is -1 and not a huge
// unsigned value, and the walk counts as being at its last step.
bool QuestionWalk::isLast() const { return step_ >= static_cast<std::int64_t>(questions_.size()) - 1; }

bool QuestionWalk::canGoBack() const { return step_ > 0; }

// Steps count from zero and people from one: step 1 of three questions reads "2 of 3".
std::optional<std::string> QuestionWalk::position() const {
  if (questions_.size() < 2) return std::nullopt;
  return Localized::format("%lld of %lld",
                           {static_cast<long long>(step_ + 1), static_cast<long long>(questions_.size())});
}

std::optional<std::string> QuestionWalk::earlierAnswers() const {
  std::vector<std::string> parts;
  // Covers the slots before the current step only, so after going back, answers further on are not
  // shown. At step 2 the slots 0 and 1 are read, giving for instance "Auth: token · Size: large".
  const std::size_t end = step_ <= 0 ? 0 : std::min(static_cast<std::size_t>(step_), answers_.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (!answers_[i]) continue;
    parts.push_back(label(questions_[i], questions_) + ": " + Text::collapsedWhitespace(*answers_[i]));
  }
  if (parts.empty()) return std::nullopt;
  return Text::join(parts, " \u00B7 ");
}

// Stores the answer before moving, so an answer given again after going back replaces the old one.
// Outside the range of questions there is no slot to fill, and the text is returned as the
// finished reply.
QuestionWalk::Outcome QuestionWalk::answer(const std::string& text) {
  if (!inRange(step_, questions_.size())) return Finished{text};
  answers_[static_cast<std::size_t>(step_)] = text;
  if (step_ < static_cast<std::int64_t>(questions_.size()) - 1) {
    ++step_;
    return Next{};
  }
  std::vector<std::string> given;
  given.reserve(answers_.size());
  // Keeps one entry per question, with empty text for an unfilled slot, because reply pairs
  // questions and answers by position.
  for (const auto& slot : answers_) given.push_back(slot.value_or(""));
  return Finished{reply(questions_, given)};
}

// Leaves the answers in place, so currentAnswer can still give what was entered at the earlier
// step.
void QuestionWalk::back() {
  if (step_ > 0) --step_;
}

std::map<std::string, std::string> QuestionWalk::answersByQuestion() const {
  std::vector<std::string> given;
  for (const auto& slot : answers_) {
    // One unanswered question empties the whole map, whereas the text reply would carry an empty
    // answer for it.
    if (!slot) return {};
    given.push_back(*slot);
  }
  return answersByQuestion(questions_, given);
}

std::string QuestionWalk::reply(const std::vector<QuestionPrompt>& to, const std::vector<std::string>& answers) {
  // A lone question's answer goes out as it is, without label, quotes or escaping.
  if (to.size() < 2) return answers.empty() ? std::string() : answers.front();
  std::vector<std::string> elements;
  // Pairs up to the shorter list, so surplus questions or answers are left out. Two pairs come out
  // as "Color"="blue", "Size"="large", and a quote inside an answer is written with a backslash
  // before it.
  const std::size_t pairs = std::min(to.size(), answers.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    std::string element = "\"";
    element += escaped(Text::collapsedWhitespace(label(to[i], to)));
    element += "\"=\"";
    element += escaped(Text::collapsedWhitespace(answers[i]));
    element += '"';
    elements.push_back(std::move(element));
  }
  return Text::join(elements, ", ");
}

std::map<std::string, std::string> QuestionWalk::answersByQuestion(const std::vector<QuestionPrompt>& questions,
                                                                   const std::vector<std::string>& answers) {
  // Lists of different length cannot be matched by position, so nothing is returned.
  if (questions.empty() || questions.size() != answers.size()) return {};
  std::map<std::string, std::string> out;
  std::set<std::string> seen;  // texts compare under canonical equivalence
  for (std::size_t i = 0; i < questions.size(); ++i) {
    // Two questions with one text would lose an answer: give none rather than half.
    if (!seen.insert(Text::nfc(questions[i].question)).second) return {};
    // The key is the question's original text, not the normalised form used to detect duplicates,
    // so a lookup needs the text exactly as it was asked.
    out.emplace(questions[i].question, answers[i]);
  }
  return out;
}

}  // namespace vantrel
