#pragma once
// A temporary home folder for the tests of the agents' settings files: HOME
// points into it for the test's length, files are read and written byte for
// byte, and a stand-in hook program shows what a written command line really
// runs when /bin/sh reads it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Platform/Subprocess.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel::testing {

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name) { return readFixture("agent-settings/" + name); }

// A home folder of its own (its name may hold a space and an apostrophe).
class TempHome : public ::testing::Test {
 protected:
  explicit TempHome(const std::string& homeName = "home") : home(temp.path() / homeName), env("HOME", home.string()) {
    fs::create_directories(home);
    oldMask = ::umask(022);
  }
  ~TempHome() override { ::umask(oldMask); }

  fs::path claudeSettings() const { return home / ".claude" / "settings.json"; }
  fs::path codexConfig() const { return home / ".codex" / "config.toml"; }
  fs::path stagedProgram() const { return home / ".vantrel" / "bin" / "vantrel-hook"; }

  // A hook program that prints each argument in brackets, and its standard
  // input after a "|" when it got any.
  fs::path makeRecordingProgram() const {
    const fs::path program = stagedProgram();
    writeFile(program,
               "#!/bin/sh\n"
               "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n"
               "input=$(cat)\n"
               "if [ -n \"$input\" ]; then printf '|%s' \"$input\"; fi\n");
    fs::permissions(program, fs::perms(0755));
    return program;
  }

  // What `command` prints when /bin/sh runs it, or nothing when it fails.
  static std::optional<std::string> runThroughShell(const std::string& command, const std::string& input = "") {
    SubprocessRequest request;
    request.executable = "/bin/sh";
    request.arguments = {"-c", command};
    request.input = input;
    request.timeout = 10;
    return Subprocess::outputOnSuccess(request);
  }

  TempFolder temp;
  fs::path home;
  ScopedEnv env;
  mode_t oldMask = 022;
};

// The same with a home folder named like "o'brien home".
class AwkwardHome : public TempHome {
 protected:
  AwkwardHome() : TempHome("o'brien home") {}
};

}  // namespace vantrel::testing
