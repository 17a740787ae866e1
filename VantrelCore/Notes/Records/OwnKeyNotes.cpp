#include "VantrelCore/Notes/Records/OwnKeyNotes.hpp"

#include <array>
#include <utility>

namespace vantrel {

namespace {
using Problem = OwnKeyNotes::Problem;
constexpr std::array<std::pair<Problem, std::string_view>, 8> kProblems{{
    {Problem::badKey, "badKey"},
    {Problem::noCredit, "noCredit"},
    {Problem::notAllowed, "notAllowed"},
    {Problem::tooLong, "tooLong"},
    {Problem::busy, "busy"},
    {Problem::unavailable, "unavailable"},
    {Problem::offline, "offline"},
    {Problem::nothingHeldUp, "nothingHeldUp"},
}};
}  // namespace

std::optional<OwnKeyNotes::Problem> OwnKeyNotes::problemFrom(std::string_view raw) {
  for (const auto& [problem, name] : kProblems)
    if (name == raw) return problem;
  return std::nullopt;
}

std::string_view rawValue(OwnKeyNotes::Problem problem) {
  for (const auto& [p, name] : kProblems)
    if (p == problem) return name;
  return "badKey";
}

}  // namespace vantrel
