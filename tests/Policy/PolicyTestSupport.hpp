#pragma once
// Request builders shared by the policy tests, with the shared temporary
// folder, scoped environment variable and file helpers.
#include <optional>
#include <random>
#include <string>

#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel::testing {

inline PermissionRequest bash(const std::string& command) {
  PermissionRequest request;
  request.id = "r-" + command;
  request.toolName = "Bash";
  request.summary = command;
  request.command = command;
  request.target = command;
  return request;
}

inline PermissionRequest onFile(const std::string& tool, const std::string& path) {
  PermissionRequest request;
  request.id = "r-" + path;
  request.toolName = tool;
  request.summary = tool + " " + path;
  request.target = path;
  return request;
}

inline PermissionRequest bare(const std::string& tool) {
  PermissionRequest request;
  request.id = "r-" + tool;
  request.toolName = tool;
  request.summary = tool;
  return request;
}

}  // namespace vantrel::testing
