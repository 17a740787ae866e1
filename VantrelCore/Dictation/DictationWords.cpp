#include "VantrelCore/Dictation/DictationWords.hpp"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <system_error>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

constexpr auto kReplacementFields =
    Json::orderedFields(Json::required("heard", &DictationWords::Replacement::heard),
                        Json::required("written", &DictationWords::Replacement::written));

const JsonFileStore::CorruptLog kReplacementsLog{LogCategory::app,
                                                  "ignoring corrupt dictation replacements at %{private}s: %{private}s"};

// The list's entries that decode; `skipped` hears why each other one does not.
std::vector<DictationWords::Replacement> decodeReplacements(const JsonValue& document,
                                                            const std::function<void(const std::string&)>& skipped) {
  std::vector<DictationWords::Replacement> decoded;
  for (const auto& element : Json::requireArray(document, "replacements")) {
    try {
      decoded.push_back(DictationWords::Replacement::fromJson(element));
    } catch (const DecodingError& error) {
      skipped(error.what());
    }
  }
  return decoded;
}

// Why a load would not take the file's bytes whole (not JSON, no list, an
// entry that does not decode); nothing when it would.
std::optional<std::string> problemIn(const std::string& bytes) {
  std::optional<std::string> problem;
  try {
    decodeReplacements(Json::parse(bytes, JsonFileStore::valueCap), [&](const std::string& error) {
      if (!problem) problem = error;
    });
  } catch (const std::exception& error) {
    problem = error.what();
  }
  return problem;
}

// Before a write replaces the file: what stands there that a load would not
// take whole is copied aside byte for byte under a free name (NAME.corrupt,
// NAME.corrupt-2, ...) and logged, so that no write drops it unseen, also
// one with no load before it. Throws, leaving the file, when no copy can be
// made or the file cannot be read for a passing reason; a file this process
// may not read, or no file, is the atomic writer's to judge.
void copyWhatALoadWouldLose(const std::filesystem::path& file) {
  std::optional<std::string> problem;
  try {
    const std::optional<std::string> bytes = Files::read(file, DictationWords::replacementsCap);
    if (!bytes) return;
    problem = problemIn(*bytes);
  } catch (const std::system_error& error) {
    const int code = error.code().value();
    if (code == EACCES || code == EPERM || code == EINVAL) return;
    if (code != EFBIG) throw;
    problem = "larger than " + std::to_string(DictationWords::replacementsCap) + " bytes";
  }
  if (!problem) return;
  const std::optional<std::filesystem::path> aside = Files::copyAside(file, "corrupt");
  if (!aside) return;  // gone meanwhile: nothing left to lose
  Log::error(LogCategory::app,
             "set aside dictation replacements that do not decode at %{private}s as %{private}s: %{private}s",
             {file.string(), aside->string(), *problem});
}

std::string encodeReplacements(const std::vector<DictationWords::Replacement>& list, const std::filesystem::path& file) {
  OrderedJsonValue array = OrderedJsonValue::array();
  for (const auto& replacement : list) array.push_back(replacement.toJson());
  return JsonFileStore::encodeWithin(file, array, DictationWords::replacementsCap);
}

// The file holds entries that do not decode beside `decoded`. The next save
// would write the list without them, and a file only moved aside would read
// as empty from then on: the file as the person left it is copied aside
// first, then `decoded` is written back where every later load finds it,
// through a link to the file it leads to, which keeps its mode (people keep
// such lists in a folder of dotfiles). Without a whole copy aside the file
// stays as it is, and so it does at every save until a copy can be made.
void keepDecodedReplacements(const std::vector<DictationWords::Replacement>& decoded,
                             const std::filesystem::path& file, const std::string& skipped) {
  try {
    const std::string bytes = encodeReplacements(decoded, file);
    copyWhatALoadWouldLose(file);
    AtomicFile::Options options;
    options.followLinks = true;
    options.keepMode = true;
    AtomicFile::write(file, bytes, options);
  } catch (const std::exception& error) {
    Log::error(LogCategory::app,
               "cannot keep the dictation replacements at %{private}s that do not decode (%{private}s); they stay as "
               "they are, and no save replaces them until a copy is made: %{private}s",
               {file.string(), skipped, error.what()});
  }
}

std::vector<MeetingKnownWords::Replacement> pairs(const std::vector<DictationWords::Replacement>& list) {
  std::vector<MeetingKnownWords::Replacement> out;
  out.reserve(list.size());
  for (const auto& replacement : list) out.push_back({replacement.heard, replacement.written});
  return out;
}

}  // namespace

OrderedJsonValue DictationWords::Replacement::toJson() const { return Json::encode(*this, kReplacementFields); }

DictationWords::Replacement DictationWords::Replacement::fromJson(const JsonValue& json) {
  return Json::decode(json, kReplacementFields);
}

std::vector<std::string> DictationWords::builtInsWithout(const std::vector<std::string>& removed) {
  std::vector<std::string> removedKeys;
  for (const auto& word : removed) removedKeys.push_back(MeetingKnownWords::key(word));
  std::vector<std::string> kept;
  for (const char* word : builtIns) {
    const std::string wordKey = MeetingKnownWords::key(word);
    if (std::find(removedKeys.begin(), removedKeys.end(), wordKey) == removedKeys.end()) kept.emplace_back(word);
  }
  return kept;
}

DictationWords::DictationWords(std::vector<std::string> typed, std::vector<std::string> builtInsRemoved,
                               std::vector<Replacement> replacements)
    : typed(std::move(typed)), builtInsRemoved(std::move(builtInsRemoved)), replacements(std::move(replacements)) {
  std::vector<std::string> words = this->typed;
  const auto kept = builtInsKept();
  words.insert(words.end(), kept.begin(), kept.end());
  known = MeetingKnownWords(words, {}, pairs(this->replacements));
}

bool DictationWords::knows(std::string_view word) const {
  const std::string wordKey = MeetingKnownWords::key(word);
  if (wordKey.empty()) return false;
  const auto sameKey = [&](const std::string& other) { return MeetingKnownWords::key(other) == wordKey; };
  return std::any_of(known.spellings.begin(), known.spellings.end(), sameKey) ||
         std::any_of(replacements.begin(), replacements.end(),
                     [&](const Replacement& replacement) { return sameKey(replacement.heard); });
}

std::string DictationWords::respelled(std::string_view text,
                                      const std::function<bool(const std::string&)>& isDictionaryWord) const {
  std::vector<std::string> lines = Text::split(text, "\n");
  for (auto& line : lines) line = known.respelled(line, isDictionaryWord);
  return Text::join(lines, "\n");
}

std::optional<DictationWords::Replacement> DictationWords::replacement(std::string_view from) {
  for (const char* separator : {"->", "\u2192", "=>", "="}) {
    const auto parts = Text::split(from, separator);
    if (parts.size() != 2) continue;
    std::string heard = Text::trimWhitespaceAndNewlines(parts[0]);
    std::string written = Text::trimWhitespaceAndNewlines(parts[1]);
    if (heard.empty() || written.empty()) return std::nullopt;
    return Replacement{std::move(heard), std::move(written)};
  }
  return std::nullopt;
}

std::vector<DictationWords::Replacement> DictationWords::adding(const Replacement& replacement,
                                                                const std::vector<Replacement>& to) {
  Replacement added{MeetingKnownWords::collapsed(replacement.heard), MeetingKnownWords::collapsed(replacement.written)};
  const std::string heardKey = MeetingKnownWords::key(added.heard);
  if (heardKey.empty() || MeetingKnownWords::key(added.written).empty() || added.heard == added.written ||
      Text::split(added.heard, " ").size() > static_cast<std::size_t>(MeetingKnownWords::longestSplit)) {
    return to;
  }
  std::vector<Replacement> list = removing(added, to);
  list.push_back(std::move(added));
  if (list.size() > mostReplacements) {
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - mostReplacements));
  }
  return list;
}

std::vector<DictationWords::Replacement> DictationWords::removing(const Replacement& replacement,
                                                                  const std::vector<Replacement>& from) {
  const std::string heardKey = MeetingKnownWords::key(replacement.heard);
  std::vector<Replacement> list;
  for (const auto& other : from) {
    if (MeetingKnownWords::key(other.heard) != heardKey) list.push_back(other);
  }
  return list;
}

void DictationWords::saveReplacements(const std::vector<Replacement>& list, const std::filesystem::path& file) {
  OrderedJsonValue array = OrderedJsonValue::array();
  for (const auto& replacement : list) array.push_back(replacement.toJson());
  const std::string bytes = JsonFileStore::encodeWithin(file, array, replacementsCap);  // past the cap: nothing
  copyWhatALoadWouldLose(file);
  // Through a link to the file it leads to, keeping its mode, as the
  // write-back of the entries that decode does; the store's check first.
  AtomicFile::Options options;
  options.followLinks = true;
  options.keepMode = true;
  options.storeCheck = LogCategory::app;
  AtomicFile::write(file, bytes, options);
}

std::vector<DictationWords::Replacement> DictationWords::loadReplacements(const std::filesystem::path& file) {
  std::optional<std::string> skipped;
  std::vector<Replacement> list =
      JsonFileStore::load(
          file, replacementsCap,
          [&](const JsonValue& document) {
            return decodeReplacements(document, [&](const std::string& error) {
              if (!skipped) skipped = error;
            });
          },
          kReplacementsLog)
          .value.value_or(std::vector<Replacement>{});
  if (skipped) keepDecodedReplacements(list, file, *skipped);
  return list;
}

}  // namespace vantrel
