#pragma once
// The plain wording of an agent's tool use at one of four moments, and the
// readable names of MCP tools ("mcp__github__create_issue" -> "Github:
// create issue").
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel::ToolPhrase {

enum class Moment {
  asking,    // the agent asks permission: base form ("Edit main.swift")
  running,   // the tool runs: -ing form
  finished,  // the tool finished: past form
  refused,   // the wording of a refused request
};

// A tool input is the tool's JSON input object; any value that is not an
// object (null included) counts as no input.

// The built-in phrase when the tool is built in, else the generic one.
std::string phrase(std::string_view tool, const JsonValue& input, Moment moment);
// The phrase of a built-in tool ("Read", "Bash", "Grep", ...); nothing for
// any other tool name (compared case-sensitively).
std::optional<std::string> builtIn(std::string_view tool, const JsonValue& input, Moment moment);
// The generic phrase of a tool that is not built in (MCP tools, "createIssue",
// "SomethingTool", ...). Never fails.
std::string named(std::string_view tool, Moment moment);

// An MCP tool name's readable label (empty when it has none); any other
// name unchanged.
std::string name(std::string_view tool);
// Starts with "mcp__".
bool isMCP(std::string_view tool);
// Every MCP tool name inside `text` replaced by its readable label.
std::string humanizingToolNames(std::string_view text);

}  // namespace vantrel::ToolPhrase
