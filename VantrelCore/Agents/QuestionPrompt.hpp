#pragma once
// Multiple-choice questions an agent asks (Claude Code's AskUserQuestion),
// read from the tool input, and the walk that steps the person through them
// and builds the reply the agent expects.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct QuestionOption {
  std::string label{};                   // the choice as shown and as answered; also its id
  std::optional<std::string> detail{};   // never empty when read from a tool input

  bool operator==(const QuestionOption&) const = default;
  const std::string& id() const { return label; }

  JsonValue toJson() const;
  static QuestionOption fromJson(const JsonValue& value);
};

struct QuestionPrompt {
  std::string question{};                // never blank when read from a tool input, not trimmed
  std::optional<std::string> header{};   // may be an empty text
  std::vector<QuestionOption> options{};
  bool multiSelect = false;            // always false when options is empty

  bool operator==(const QuestionPrompt&) const = default;

  JsonValue toJson() const;
  static QuestionPrompt fromJson(const JsonValue& value);

  // Reads the questions of a tool input ({"questions":[…]}). A tool input
  // that is not an object, or a "questions" value that is not a list of
  // objects, gives no questions. Never fails.
  static std::vector<QuestionPrompt> parseAll(const JsonValue& toolInput);
  // The first of parseAll, or nothing.
  static std::optional<QuestionPrompt> parse(const JsonValue& toolInput);
};

// Steps the person through several questions one at a time. The fields are
// read through accessors and changed only by answer() and back().
class QuestionWalk {
 public:
  struct Finished {
    std::string reply{};  // what goes back to the agent
    bool operator==(const Finished&) const = default;
  };
  struct Next {
    bool operator==(const Next&) const = default;
  };
  using Outcome = std::variant<Finished, Next>;

  explicit QuestionWalk(std::vector<QuestionPrompt> questions);

  const std::vector<QuestionPrompt>& questions() const { return questions_; }
  std::int64_t step() const { return step_; }
  const std::vector<std::optional<std::string>>& answers() const { return answers_; }

  std::optional<QuestionPrompt> current() const;
  std::optional<std::string> currentAnswer() const;
  bool isLast() const;
  bool canGoBack() const;
  // "2 of 3" (localised); nothing for fewer than two questions.
  std::optional<std::string> position() const;
  // The answers before the current step as one line ("Label: answer · …").
  std::optional<std::string> earlierAnswers() const;

  Outcome answer(const std::string& text);
  void back();

  // Question text -> answer, once every question is answered; empty otherwise.
  std::map<std::string, std::string> answersByQuestion() const;

  static std::string reply(const std::vector<QuestionPrompt>& to, const std::vector<std::string>& answers);
  // Empty when there are no questions, the lists differ in length or two
  // questions share a text.
  static std::map<std::string, std::string> answersByQuestion(const std::vector<QuestionPrompt>& questions,
                                                              const std::vector<std::string>& answers);

  bool operator==(const QuestionWalk&) const = default;

 private:
  std::vector<QuestionPrompt> questions_{};
  std::int64_t step_ = 0;
  std::vector<std::optional<std::string>> answers_{};
};

}  // namespace vantrel
