// The hook program as a host app ships it: the pair this build made (or the
// package installed) staged into a home folder's ".vantrel/bin", as the host
// does at its start, then the staged program run the way an agent runs it for
// a hook, with no bridge listening: it reads the hook's JSON, prints nothing
// and exits 0, so the agent asks in its own way. Exit status 0 when so.
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "TemporaryFolder.hpp"
#include "VantrelCore/Integrations/HookProgramStaging.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

bool runnable(const fs::path& file) {
  struct stat facts{};
  return ::stat(file.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) && (facts.st_mode & 0111) == 0111;
}

}  // namespace

int main() {
  const TemporaryFolder home("vantrel-host-stage");
  const fs::path staged = HookBinaryStager::stage(VANTREL_HOOK_PROGRAM, home.path / ".vantrel" / "bin" / "vantrel-hook");
  if (!runnable(staged) || !runnable(HookBinaryStager::companionOf(staged))) {
    std::cerr << "the staged pair at " << staged.parent_path() << " is not two programs\n";
    return 1;
  }
  // The bridge's socket would be in the home's data folder: nothing listens.
  ::setenv("HOME", home.path.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home.path / "data").c_str(), 1);
  const std::string hook =
      R"({"session_id":"s1","hook_event_name":"PreToolUse","tool_name":"Bash","tool_input":{"command":"ls"}})";
  const std::string command = "printf '%s' '" + hook + "' | '" + staged.string() +
                              "' --source claude-code --event PreToolUse 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    std::cerr << "could not run " << staged << "\n";
    return 1;
  }
  std::string printed;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, got);
  const int status = ::pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !printed.empty()) {
    std::cerr << "the staged hook program with no bridge: status " << status << ", printed \"" << printed << "\"\n";
    return 1;
  }
  std::cout << "staged " << staged << " and " << HookBinaryStager::companionOf(staged).filename()
            << "; with no bridge the hook printed nothing and exited 0\n";
  return 0;
}
