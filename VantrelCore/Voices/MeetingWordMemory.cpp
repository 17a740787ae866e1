/*
 * Remembers how doubtful words were answered, so that the same question can be settled from
 * earlier answers. `remembering` returns a new memory with the answer added at the end, and
 * `answer` searches from the end, so the order of `answers` is their age and must survive saving
 * and loading. Words are compared by their known-words key in both. `alwaysWritten` stands apart:
 * it picks the heard forms fit to be replaced by a spelling every time.
 */
#include "VantrelCore/Voices/MeetingWordMemory.hpp"

#include <algorithm>
#include <unordered_set>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/MeetingKnownWords.hpp"
#include "VantrelCore/Voices/MeetingWordCheck.hpp"

namespace vantrel {

namespace {

// `written` is optional because its absence has a meaning: the word was to be left as it was.
constexpr auto kAnswerFields = Json::orderedFields(Json::required("listed", &MeetingWordMemory::Answer::listed),
                                                   Json::required("heard", &MeetingWordMemory::Answer::heard),
                                                   Json::optional("written", &MeetingWordMemory::Answer::written));
constexpr auto kMemoryFields = Json::orderedFields(Json::required("answers", &MeetingWordMemory::answers));

bool hasNumber(std::string_view text) {
  const auto characters = Text::characters(text);
  return std::any_of(characters.begin(), characters.end(), [](const std::string& c) { return Text::isNumber(c); });
}

}  // namespace

OrderedJsonValue MeetingWordMemory::Answer::toJson() const { return Json::encode(*this, kAnswerFields); }

MeetingWordMemory::Answer MeetingWordMemory::Answer::fromJson(const JsonValue& json) {
  return Json::decode(json, kAnswerFields);
}

OrderedJsonValue MeetingWordMemory::toJson() const { return Json::encode(*this, kMemoryFields); }

MeetingWordMemory MeetingWordMemory::fromJson(const JsonValue& json) { return Json::decode(json, kMemoryFields); }

void MeetingWordMemory::save(const std::filesystem::path& file) const {
  JsonFileStore::save(file, toJson(), fileCap);
}

MeetingWordMemory MeetingWordMemory::load(const std::filesystem::path& file) {
  // Missing or unreadable: empty, the file left alone; not decodable: moved aside, empty.
  return JsonFileStore::load(file, fileCap, &MeetingWordMemory::fromJson).value.value_or(MeetingWordMemory{});
}

MeetingWordMemory MeetingWordMemory::remembering(std::string_view best, const std::vector<std::string>& heard,
                                                 bool use, const std::optional<std::string>& listed) const {
  const std::string listedSpelling = listed ? *listed : std::string(best);
  const std::string listedKey = MeetingKnownWords::key(listedSpelling);
  std::vector<std::string> forms = MeetingKnownWords::tidied(heard);
  // Without a key or a form there is nothing to find the answer by later, so the memory comes back
  // unchanged.
  if (listedKey.empty() || forms.empty()) return *this;

  std::unordered_set<std::string> answered;
  for (const auto& form : forms) answered.insert(MeetingKnownWords::key(form));

  MeetingWordMemory result;
  for (const auto& old : answers) {
    if (MeetingKnownWords::key(old.listed) != listedKey) {
      result.answers.push_back(old);
      continue;
    }
    // An older answer for the same listed word loses the forms answered now and keeps the rest. If
    // it held "data hub" and "datahap" and the new answer covers "data hub", it stays with
    // "datahap" alone; with no form left it is dropped.
    Answer narrowed{old.listed, {}, old.written};
    for (const auto& form : old.heard) {
      if (!answered.contains(MeetingKnownWords::key(form))) narrowed.heard.push_back(form);
    }
    if (!narrowed.heard.empty()) result.answers.push_back(std::move(narrowed));
  }
  result.answers.push_back(
      Answer{listedSpelling, std::move(forms), use ? std::optional<std::string>(std::string(best)) : std::nullopt});
  // Over the limit, the oldest answers go from the front. The size test also keeps the subtraction
  // from wrapping around.
  if (result.answers.size() > most) {
    result.answers.erase(result.answers.begin(),
                         result.answers.begin() + static_cast<std::ptrdiff_t>(result.answers.size() - most));
  }
  return result;
}

std::optional<MeetingWordMemory::Remembered> MeetingWordMemory::answer(std::string_view listed,
                                                                       const std::vector<std::string>& heard) const {
  const std::string listedKey = MeetingKnownWords::key(listed);
  const std::vector<std::string> forms = MeetingKnownWords::tidied(heard);
  if (listedKey.empty() || forms.empty()) return std::nullopt;

  std::vector<std::optional<std::string>> collected;
  for (const auto& form : forms) {
    const std::string formKey = MeetingKnownWords::key(form);
    // Searches backwards, so the newest answer that covers the form under this listed word counts.
    const auto covering = std::find_if(answers.rbegin(), answers.rend(), [&](const Answer& old) {
      return MeetingKnownWords::key(old.listed) == listedKey &&
             std::any_of(old.heard.begin(), old.heard.end(),
                         [&](const std::string& h) { return MeetingKnownWords::key(h) == formKey; });
    });
    // One form without an answer leaves the whole question open, even if the others are known.
    if (covering == answers.rend()) return std::nullopt;
    collected.push_back(covering->written);
  }
  const std::optional<std::string> first = collected.front();
  // All forms must agree. Two that were both written "DataHub" give `Use`, two that were both left
  // give `Leave`, and one of each gives none. `forms` is not empty here, so `front` has a value to
  // read.
  if (!std::all_of(collected.begin(), collected.end(), [&](const auto& written) { return written == first; })) {
    return std::nullopt;  // different spellings, or spellings mixed with leaving
  }
  if (first) return Use{*first};
  return Leave{};
}

std::vector<std::string> MeetingWordMemory::alwaysWritten(
    const std::vector<std::string>& heard, std::string_view spelling,
    const std::function<bool(const std::string&)>& isDictionaryWord) {
  std::vector<std::string> result;
  if (!MeetingWordCheck::belongsInKnownWords(spelling)) return result;
  const std::string spellingKey = MeetingKnownWords::key(spelling);
  for (const auto& form : MeetingKnownWords::tidied(heard)) {
    const std::string formKey = MeetingKnownWords::key(form);
    // A form with the spelling's own key already counts as the same word, and a form with a number
    // is refused as the spelling itself would be.
    if (formKey.empty() || formKey == spellingKey || hasNumber(form)) continue;
    // Three words, as in "data hub pro", still pass; four do not.
    if (Text::split(form, " ").size() >= 4) continue;  // tidied: no empty parts
    // A single-piece form that is an ordinary word is left out, since replacing it every time
    // would change sentences that mean the word itself. Forms of several pieces skip this test,
    // and without a dictionary function it is not made at all.
    if (MeetingKnownWords::pieces(form) <= 1 && isDictionaryWord && isDictionaryWord(Text::lowercased(form))) continue;
    result.push_back(form);
  }
  return result;
}

}  // namespace vantrel
