#pragma once
// Small helpers shared by the policy tests: a temporary folder, a scoped
// environment variable, file contents and request builders.
#include <optional>
#include <random>
#include <string>

#include "VantrelCore/Agents/PermissionRequest.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel::testing {

// The policy tests' name for the shared environment setter.
using ScopedEnvironment = ScopedEnv;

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
