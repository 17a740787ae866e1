#pragma once
// The dictation history: one entry per dictation (when, in which app, what
// was heard and delivered, earlier versions, whether it finished or was
// recovered, how it was delivered, whether a recording exists) and the rules
// over the host's list: newest first, pruning (200 finished entries, their
// text for 30 days, recordings for 7), the unfinished entries to recover,
// search, the latest usable entry, and new or earlier texts. The host owns
// the list, its file and the recordings; every operation returns a value.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Dictation/DictationDelivery.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

// JSON: an object with the keys in this order; "app" left out when none;
// "id" and "date" required (the UUID read in either case, the date in the
// coding the caller chooses), the others default when missing or null. A
// wrong type or an unknown "delivery" fails with DecodingError naming the key.
struct DictationEntry {
  enum class Delivery { typed, copied, none };

  std::string id;  // canonical upper-case UUID text
  Date date = 0;
  std::optional<std::string> app;
  std::string heard;
  std::string text;
  std::vector<std::string> earlier;  // oldest replaced version first
  bool finished = true;
  bool recovered = false;
  Delivery delivery = Delivery::none;
  bool hasRecording = false;

  bool operator==(const DictationEntry&) const = default;

  static std::string_view rawValue(Delivery delivery);  // "typed", "copied", "none"
  static std::optional<Delivery> deliveryFrom(std::string_view raw);

  OrderedJsonValue toJson(const Json::Choices& choices) const;
  static DictationEntry fromJson(const JsonValue& json, const Json::Choices& choices);
};

namespace DictationHistory {

inline constexpr std::size_t keepsAtMost = 200;
inline constexpr double keepsTextFor = 2'592'000;       // 30 days
inline constexpr double keepsRecordingsFor = 604'800;   // 7 days

struct Pruning {
  std::set<std::string> entries;     // to delete
  std::set<std::string> recordings;  // whose recording to delete; the entry stays
  bool operator==(const Pruning&) const = default;
  bool isEmpty() const { return entries.empty() && recordings.empty(); }
};

// Stable sorts by date: newest first.
std::vector<DictationEntry> newestFirst(std::vector<DictationEntry> entries);
// Finished entries only: from position 200 (newest first) or older than
// `keepsTextFor` deleted; else a recording older than `keepsRecordingsFor`.
Pruning pruning(const std::vector<DictationEntry>& entries, Date now);
// The unfinished entries, oldest first.
std::vector<DictationEntry> toRecover(const std::vector<DictationEntry>& entries);

// The entries' searchable texts (text, heard, app, earlier versions) folded
// once, for searching keystroke after keystroke.
struct SearchIndex {
  std::vector<DictationEntry> entries;
  std::vector<std::string> folded;
  explicit SearchIndex(std::vector<DictationEntry> entries);
  // The entries that hold every folded word of the query, in their order;
  // all of them for a blank query.
  std::vector<DictationEntry> search(std::string_view query) const;
};
std::vector<DictationEntry> search(const std::vector<DictationEntry>& entries, std::string_view forQuery);

// The newest finished entry with text.
std::optional<DictationEntry> last(const std::vector<DictationEntry>& entries);
// A new text (a blank one changes nothing): the replaced text moves to the
// end of `earlier`, other copies of it dropped.
DictationEntry retried(DictationEntry entry, std::string_view heard, std::string_view text);
// An earlier version back as the text; the replaced text at the end of
// `earlier`. Unchanged when the version is not among them.
DictationEntry restored(DictationEntry entry, std::string_view earlier);

// The list with the entry appended, unless the dictation is private.
std::vector<DictationEntry> adding(const DictationEntry& entry, std::vector<DictationEntry> to,
                                   DictationPrivacy privacy);

// The host's list as a file: a JSON array written whole and atomically,
// private (0600), dates as chosen. A file that does not decode is moved aside
// (NAME.corrupt) and reads as empty, as does a missing one. The file holds
// at most `fileCap` bytes (`keepsAtMost` dictations with room to spare); a
// larger one is set aside like a corrupt one, and a save past it throws EFBIG
// and writes nothing. A file that cannot be read is moved aside
// (NAME.unreadable). A load at the cap holds about 90 MiB at its peak.
inline constexpr std::size_t fileCap = 16 * 1024 * 1024;
void save(const std::vector<DictationEntry>& entries, const std::filesystem::path& file, Json::DateStyle dates);
std::vector<DictationEntry> load(const std::filesystem::path& file, Json::DateStyle dates);

}  // namespace DictationHistory

}  // namespace vantrel
