#pragma once
// The dictation vocabulary: words the user typed into a list, ten built-in
// words of the coding world that the user may switch off one by one, and
// heard-to-written replacements ("gonna" into "going to"). It builds the
// known-words engine from these lists and respells dictated text line by
// line, leaving ordinary dictionary words alone. `DictationCorrection` learns
// a word from a correction the user makes by hand. Plain values and pure
// functions; the host keeps the lists and decides what a dictionary word is.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Voices/MeetingKnownWords.hpp"

namespace vantrel {

struct DictationWords {
  // A heard-to-written replacement. JSON: {"heard":…,"written":…} in that
  // order, both required strings; DecodingError names the key.
  struct Replacement {
    std::string heard{};    // the form the recogniser writes
    std::string written{};  // the form the user wants instead
    bool operator==(const Replacement&) const = default;

    OrderedJsonValue toJson() const;
    static Replacement fromJson(const JsonValue& json);
  };

  static constexpr std::array<const char*, 10> builtIns = {"Claude", "Claude Code",        "Codex", "ChatGPT",
                                                           "Cursor", "VS Code",            "Visual Studio Code",
                                                           "Xcode",  "iTerm",              "Vantrel"};
  // The longest replacement list `adding` returns.
  static constexpr std::size_t mostReplacements = 100;

  std::vector<std::string> typed;
  std::vector<std::string> builtInsRemoved;
  std::vector<Replacement> replacements;
  MeetingKnownWords known;  // built from the three lists at creation

  DictationWords() = default;
  // The engine takes the replacements, then the typed words followed by the
  // built-in words kept, no names: a typed spelling wins over a built-in word
  // of the same key, and a replacement over both.
  DictationWords(std::vector<std::string> typed, std::vector<std::string> builtInsRemoved,
                 std::vector<Replacement> replacements);

  bool operator==(const DictationWords&) const = default;

  // The built-in words, in order, less those whose key equals a removed word's.
  static std::vector<std::string> builtInsWithout(const std::vector<std::string>& removed);
  std::vector<std::string> builtInsKept() const { return builtInsWithout(builtInsRemoved); }
  const std::vector<std::string>& spellings() const { return known.spellings; }

  // The vocabulary holds the word: a spelling or a replacement's heard form
  // of the same key. False for a word with an empty key.
  bool knows(std::string_view word) const;

  // Each line (cut at line feeds) respelled, a single heard word spared when
  // `isDictionaryWord` answers true for it in lower case; line feeds survive.
  std::string respelled(std::string_view text, const std::function<bool(const std::string&)>& isDictionaryWord) const;

  // A replacement from one typed line: the first of "->", "→", "=>" and "="
  // that cuts it into exactly two parts decides; both parts trimmed and not
  // empty. "a -> b -> c" gives none; "x => y = z" gives "x" and "y = z".
  static std::optional<Replacement> replacement(std::string_view from);

  // The list with the replacement (white space collapsed) appended last, any
  // replacement of the same heard key removed, and only the newest 100 kept.
  // Unchanged when either key is empty, both forms are equal or the heard form
  // has more than three words.
  static std::vector<Replacement> adding(const Replacement& replacement, const std::vector<Replacement>& to);
  // The list without every replacement of the same heard key.
  static std::vector<Replacement> removing(const Replacement& replacement, const std::vector<Replacement>& from);

  // The host's replacement list as a file: a JSON array written whole and
  // atomically, a new file private (0600); a save through a symbolic link
  // replaces the file it leads to and keeps that file's mode. `loadReplacements` skips elements that do not
  // decode: it copies the file byte for byte (0600) to the first free of
  // NAME.corrupt, NAME.corrupt-2 ... NAME.corrupt-99 (Files::copyAside; an
  // earlier copy is never replaced), so that no save can drop them for good,
  // and then writes the elements that decode back to the file, so that every
  // later load finds them: through a symbolic link to the file it leads to,
  // keeping that file's mode. When no copy can be made the file stays as it
  // is. Either way it logs. A file that is not a JSON array is moved aside,
  // logged, and reads as empty; a missing file reads as empty, an unreadable
  // one too (logged). The file holds at most `replacementsCap` bytes; a larger
  // one is set aside like a corrupt one, and a save that would write one
  // throws (EFBIG) and writes nothing.
  // `saveReplacements` first reads what stands at the path (a few MB at
  // most): what a load would not take whole (entries that do not decode, no
  // list, not JSON, past the cap) is copied aside in the same way, logged,
  // and the save throws, writing nothing, when no copy can be made or the
  // file cannot be read for a passing reason (a file this process may not
  // read is set aside by the atomic writer). So no save drops what a load
  // left out, also in a process that never loaded the file.
  static constexpr std::size_t replacementsCap = 4 * 1024 * 1024;
  static void saveReplacements(const std::vector<Replacement>& list, const std::filesystem::path& file);
  static std::vector<Replacement> loadReplacements(const std::filesystem::path& file);
};

}  // namespace vantrel
