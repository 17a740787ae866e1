// Check replies and drafted owners from any bytes: every reader gives one of
// the three answers, and a resolved owner is "You", a voice label within the
// voices, or one of the invitees' names or the owner as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Notes/CallNotesChecks.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const MeetingPeople people({"Maria Lopez", "Maria Ruiz", "José Núñez"}, 3, false);
  using CallNotesChecks::Answer;
  const auto valid = [](Answer a) { return a == Answer::yes || a == Answer::no || a == Answer::unclear; };
  if (!valid(CallNotesChecks::reply(text)) || !valid(CallNotesChecks::choice(text)) ||
      !valid(CallNotesChecks::firstOf(text)) ||
      !valid(CallNotesChecks::reply(text, "Maria", people)))
    std::abort();
  if (const auto owner = people.owner(text)) {
    if (owner->empty()) std::abort();
    const bool voice = *owner == "Person 1" || *owner == "Person 2" || *owner == "Person 3";
    const bool known = *owner == "You" || voice || *owner == "Maria Lopez" || *owner == "Maria Ruiz" ||
                       *owner == "José Núñez";
    if (!known && owner->size() > text.size()) std::abort();
  }
  return 0;
}
