#pragma once
// The notices above a call's notes: the notes wait for the network, the online
// notes service failed and will be tried again, notes written offline will be
// improved, or the on-device model is switched off. The notes page stores them
// as italic lines under its header; here they are picked out of the page's
// leading section so the host app can show them as notices and leave them out
// of the notes. Pure functions over values.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Meetings/MeetingPage.hpp"

namespace vantrel {

struct CallNotesNotice {
  // No notes yet: the online notes service did not answer. `rest` is the line
  // after "No notes yet. ", shown under the host app's own headline.
  struct WaitingForService {
    std::string rest;
    bool operator==(const WaitingForService&) const = default;
  };
  // No notes yet: waiting for the network. `rest` as above.
  struct WaitingForNetwork {
    std::string rest;
    bool operator==(const WaitingForNetwork&) const = default;
  };
  // Written offline, to be improved online; `line` is the whole line.
  struct ImprovedOnline {
    std::string line;
    bool operator==(const ImprovedOnline&) const = default;
  };
  // Apple Intelligence is switched off.
  struct NoModel {
    bool operator==(const NoModel&) const = default;
  };

  std::variant<WaitingForService, WaitingForNetwork, ImprovedOnline, NoModel> value;
  bool operator==(const CallNotesNotice&) const = default;

  // The line trimmed of spaces and tabs, and of one pair of "_" (else "*")
  // around it when it has at least three characters.
  static std::string plain(std::string_view line);

  // The notice a line stands for; nothing for any other line.
  static std::optional<CallNotesNotice> of(std::string_view line);

  struct Split {
    std::vector<CallNotesNotice> notices;  // in page order
    std::vector<MeetingPage::Section> sections;
    bool operator==(const Split&) const = default;
  };
  // The notices of the sections without heading (paragraphs only), taken out
  // of them; a section left empty is dropped, one with lines left becomes a
  // section without heading, level 0 and no heading line. Sections with a
  // heading pass unchanged: a notice line there is not one.
  static Split split(const std::vector<MeetingPage::Section>& sections);
};

}  // namespace vantrel
