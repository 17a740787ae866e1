#pragma once
// The names of the files that a drop box choice makes on the shelf, unique in
// the shelf's folder, and the outcome the host reports when the choice ran.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VantrelCore/Clipboard/DropChoice.hpp"
#include "VantrelCore/Clipboard/TrayIngest.hpp"

namespace vantrel {

namespace DropNames {
// The names of the files `choice` makes from the dropped files `sources`
// (their names, in drop order), unique against `existing` and each other.
// A name's base is the name without its last extension ("File" when that is
// empty). Choices that make no file give none; one PDF and the zip give one
// name; name-in-order numbers every copy after the first file's base; every
// other choice gives one name per file. The smaller, no-location and
// no-sound copies keep the file's extension when `keeps` is absent or holds
// it in lower case, else take `fallback`. Names pass through
// `TrayNames::component` first.
std::vector<std::string> names(const std::vector<std::string>& sources, const DropChoice& choice,
                               const std::set<std::string>& existing,
                               const std::optional<std::set<std::string>>& keeps, const std::string& fallback);
}  // namespace DropNames

struct DropWorkResult {
  DropChoice choice;
  long long made = 0;                               // files made
  std::vector<TrayIngestResult::Failure> failures;  // one per file that failed
  std::optional<std::string> text;                  // words put on the pasteboard
  bool operator==(const DropWorkResult&) const = default;

  // Localised; nothing when nothing failed. Names the choice by its label for
  // one file ("PDF" for the one-PDF chip); several failures give the count
  // and the first reason. `made` and `text` do not count.
  std::optional<std::string> message() const;

  // Reasons for the host to put in a failure, localised and kept. `noSound`
  // is a reason ("There's no sound in it."), not the no-sound chip.
  static const std::string& unreadable();
  static const std::string& unwritable();
  static const std::string& noWords();
  static const std::string& noSpeech();
  static const std::string& noSubject();
  static const std::string& noSound();
  static const std::string& alreadySmall();
};

}  // namespace vantrel
