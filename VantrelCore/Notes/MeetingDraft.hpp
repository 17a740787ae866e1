#pragma once
// One drafted pass of a model over one chunk of a numbered transcript, or the
// online writer's items: decisions, to-dos, open questions and topics, each
// citing line ids as the model wrote them ("S12"). Nothing here is checked
// yet; the notes ledger files what the transcript bears out. Plain values.
#include <string>
#include <vector>

namespace vantrel {

struct MeetingDraft {
  struct Fact {
    std::string text{};
    std::vector<std::string> sources{};  // line ids as written
    std::string context{};               // what an open question is about; empty for none
    bool operator==(const Fact&) const = default;
  };

  struct Todo {
    std::string task{};
    std::string owner{};                // one name as drafted; empty for none
    std::vector<std::string> owners{};  // several names as drafted
    std::string due{};                  // when, as drafted; empty for none
    std::vector<std::string> sources{};
    bool operator==(const Todo&) const = default;
  };

  std::vector<Fact> decisions{};
  std::vector<Todo> todos{};
  std::vector<Fact> questions{};
  std::vector<Fact> topics{};

  bool operator==(const MeetingDraft&) const = default;
};

}  // namespace vantrel
