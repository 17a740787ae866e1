// Plain-text notes read from any bytes: never a crash, never more than six
// notes of a kind, every source an "S" with ASCII digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Notes/CallNotesPlainText.hpp"

using namespace vantrel;

namespace {

void checkSources(const std::vector<std::string>& sources) {
  for (const auto& source : sources) {
    if (source.size() < 2 || source[0] != 'S') std::abort();
    for (std::size_t i = 1; i < source.size(); ++i)
      if (source[i] < '0' || source[i] > '9') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto draft = CallNotesPlainText::read(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::size_t most = CallNotesPlainText::perKind;
  if (draft.topics.size() > most || draft.decisions.size() > most || draft.questions.size() > most ||
      draft.todos.size() > most)
    std::abort();
  for (const auto* facts : {&draft.topics, &draft.decisions, &draft.questions})
    for (const auto& fact : *facts) {
      if (fact.text.empty()) std::abort();
      checkSources(fact.sources);
    }
  for (const auto& todo : draft.todos) checkSources(todo.sources);
  CallNotesPlainText::answers(draft, {1, 2, 3});
  return 0;
}
