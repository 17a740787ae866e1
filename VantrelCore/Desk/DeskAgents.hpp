#pragma once
// The agents snapshot ("desk-agents.json"): the coding-agent sessions the host
// app knows, each reduced to one widget row, with the widget's links, counts
// and texts. The builder is pure: the host app passes in its session state,
// the feature's switch, the surface, the time and the row limit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Agents/SessionStatus.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Sessions/AgentSession.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"

namespace vantrel {

struct DeskAgents {
  // One row.
  struct Agent {
    std::string id;                      // the session's id
    std::string agent;                   // "Claude Code", "Codex", "Cursor" or "Agent"
    std::string title;                   // what the session is about, one line
    std::optional<std::string> place;    // absent when it would repeat the title
    SessionStatus status = SessionStatus::starting;  // as its pill shows it
    std::optional<std::int64_t> waiting;  // waiting permission requests, when 2 or more
    std::optional<Date> since;            // last activity, for idle, done and error rows

    bool operator==(const Agent&) const = default;

    bool needsYou() const;   // needsAttention or waitingQuestion
    bool isWorking() const;  // starting or running
    // "vantrel://agent?id=" and the id, percent-encoded.
    std::string openURL() const;

    JsonValue toJson() const;
    static Agent fromJson(const JsonValue& json);
  };

  static constexpr std::string_view snapshotName = "desk-agents.json";
  static constexpr std::string_view widgetKind = "com.vantrel.agents";
  static constexpr std::string_view host = "agent";
  static constexpr std::int64_t limit = 6;
  static constexpr std::size_t textLimit = 120;  // characters of a row title
  static constexpr double finishedFor = 1800;    // seconds a finished session stays
  static constexpr std::string_view openURL = "vantrel://agent";

  std::vector<Agent> agents;
  bool isOn = true;
  std::optional<DeskSurface> surface;

  bool operator==(const DeskAgents&) const = default;

  // No rows, on, no surface.
  static DeskAgents empty();

  // The sessions in the state's order that stay: with the feature on every
  // one but a finished session whose last activity lies `finishedFor` or more
  // before `now`; with it off only those that wait on the user (a running
  // session asking in its terminal included). At most `limit` rows. Throws
  // std::invalid_argument for a negative limit.
  static DeskAgents make(const SessionState& state, bool isOn, std::optional<DeskSurface> surface, Date now,
                         long long limit);
  // One session's row. A title that is blank or looks secret, or that was
  // cut from a first prompt that looks secret, is replaced by the place.
  static Agent agent(const AgentSession& session);
  // The row title of a text: its first line that is not blank, trimmed of
  // spaces and tabs, cut to 119 characters and "…" when longer than 120.
  static std::string cut(std::string_view text);

  // The plain widget link: scheme "vantrel", host "agent" and no usable id.
  static bool isOpenURL(std::string_view url);
  // The id a row link carries: the first "id" item, not empty, at most 200
  // characters.
  static std::optional<std::string> sessionID(std::string_view url);

  std::int64_t needingYou() const;
  std::int64_t working() const;

  JsonValue toJson() const;
  static DeskAgents fromJson(const JsonValue& json);
};

// The agents widget's texts, looked up in the current language with the
// English text as the key.
namespace DeskAgentsWords {
const std::string& name();           // "AI agents"
const std::string& blurb();          // "Your coding agents at work, and which one needs you. Click one to go to it."
const std::string& title();          // "Agents"
const std::string& emptyTitle();     // "No agents running"
const std::string& emptyLine();      // "Start Claude Code or Codex in a terminal and it shows up here."
const std::string& offTitle();       // "Agents are off"
const std::string& offLine();        // "Switch them on in Vantrel's Settings."
const std::string& answerInNotch();  // "Answer in the notch"
const std::string& allQuiet();       // "All quiet"
std::string needYou(long long n);    // "1 needs you" / "%lld need you"
std::string working(long long n);    // "1 working" / "%lld working"
std::string waiting(long long n);    // "%lld waiting"
}  // namespace DeskAgentsWords

}  // namespace vantrel
