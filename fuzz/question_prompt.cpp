// An AskUserQuestion tool input is any JSON the agent sends; reading it and
// walking the questions must never fail.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VantrelCore/Agents/QuestionPrompt.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = vantrel::Json::tryParse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!input) return 0;
  const auto questions = vantrel::QuestionPrompt::parseAll(*input);
  for (const auto& question : questions) {
    if (question.question.empty() || (question.options.empty() && question.multiSelect)) __builtin_trap();
    (void)vantrel::QuestionPrompt::fromJson(question.toJson());
  }
  vantrel::QuestionWalk walk(questions);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    (void)walk.earlierAnswers();
    (void)walk.answer(questions[i].options.empty() ? "\"x\"\n" : questions[i].options.front().label);
  }
  (void)walk.answersByQuestion();
  return 0;
}
