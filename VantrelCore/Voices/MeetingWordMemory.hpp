#pragma once
// The user's answers to word checks, remembered across meetings, so that a
// later "Check these words" item whose heard forms were all answered before
// is settled the same way without asking. A plain value the host keeps as
// JSON; the order of the answers is its only notion of time (oldest first).
//
// JSON: {"answers":[{"listed":…,"heard":[…],"written":…}]}, keys in that
// order, "written" only when present. A missing required key, a value of the
// wrong type or a non-object fails with DecodingError naming the key.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct MeetingWordMemory {
  // The most answers kept; older ones are dropped first.
  static constexpr std::size_t most = 300;

  struct Answer {
    std::string listed;                  // the spelling the item listed (or the chosen one)
    std::vector<std::string> heard;      // the heard forms it covers, tidied
    std::optional<std::string> written;  // none when the word was left as heard
    bool operator==(const Answer&) const = default;

    OrderedJsonValue toJson() const;
    static Answer fromJson(const JsonValue& json);
  };

  // What the memory says for a listed word.
  struct Use {
    std::string spelling;
    bool operator==(const Use&) const = default;
  };
  struct Leave {
    bool operator==(const Leave&) const = default;
  };
  using Remembered = std::variant<Use, Leave>;

  std::vector<Answer> answers;

  bool operator==(const MeetingWordMemory&) const = default;

  // A new memory with one word check's answer remembered, given the same
  // values as the word check's `answer`: for one listed word and one heard
  // form only the latest answer counts. Unchanged when the listed spelling
  // has an empty key or no heard form is left after tidying.
  MeetingWordMemory remembering(std::string_view best, const std::vector<std::string>& heard, bool use,
                                const std::optional<std::string>& listed) const;

  // `use` or `leave` when every heard form was answered for this listed
  // spelling and the answers agree; none otherwise.
  std::optional<Remembered> answer(std::string_view listed, const std::vector<std::string>& heard) const;

  // The heard forms (tidied, in order) that may always be rewritten to
  // `spelling` in every text: another key than the spelling's, no number,
  // fewer than four words, and more than one piece or no dictionary word.
  // Empty when the spelling does not belong in the known words.
  static std::vector<std::string> alwaysWritten(const std::vector<std::string>& heard, std::string_view spelling,
                                                const std::function<bool(const std::string&)>& isDictionaryWord);

  OrderedJsonValue toJson() const;
  static MeetingWordMemory fromJson(const JsonValue& json);

  // Written whole and atomically as a private file (0600), its folder made
  // 0700 when missing. Throws std::system_error when it cannot be written,
  // EFBIG past `fileCap` (nothing written).
  void save(const std::filesystem::path& file) const;
  // The most the file holds: the answers of years of meetings. A larger file
  // is set aside like a corrupt one. A load of a file at the cap holds about
  // 45 MiB at its peak.
  static constexpr std::size_t fileCap = 8 * 1024 * 1024;
  // Empty when the file is missing or cannot be read (moved aside to
  // NAME.unreadable, logged). A file that does not decode is moved aside (to
  // NAME.corrupt) first, so the next save does not destroy the only copy.
  static MeetingWordMemory load(const std::filesystem::path& file);
};

}  // namespace vantrel
