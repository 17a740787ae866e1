#pragma once
// A temporary home folder for the tests of the agents' settings files: HOME
// points into it for the test's length, files are read and written byte for
// byte, and a stand-in hook program shows what a written command line really
// runs when /bin/sh reads it. Settings files of a chosen size test the caps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Subprocess.hpp"
#include "support/FileHelpers.hpp"
#include "support/HostileStore.hpp"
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

// `settings` with a member "deep" (lists of zeros a hundred deep) and a text
// "filler", so that the form the installers write is exactly `size` bytes.
// Nearly all of it is indent, which is read and written many times faster
// than a long text, and its compact form is about forty times smaller.
inline JsonValue claudeSettingsOfSize(std::size_t size, const JsonValue& settings = JsonValue::object()) {
  const auto withZeros = [&](std::size_t count) {
    JsonValue deep = JsonValue::array();
    for (std::size_t i = 0; i < count; ++i) deep.push_back(0);
    for (int level = 0; level < 100; ++level) {
      JsonValue outer = JsonValue::array();
      outer.push_back(std::move(deep));
      deep = std::move(outer);
    }
    JsonValue out = settings;
    out["deep"] = std::move(deep);
    out["filler"] = "";
    return out;
  };
  const std::size_t one = ClaudeSettingsFile::serialise(withZeros(1)).size();
  const std::size_t each = ClaudeSettingsFile::serialise(withZeros(2)).size() - one;
  EXPECT_GE(size, one);
  JsonValue out = withZeros(1 + (size - one) / each);
  const std::size_t written = ClaudeSettingsFile::serialise(out).size();
  EXPECT_LE(written, size);
  out["filler"] = std::string(size - written, 'x');
  EXPECT_EQ(ClaudeSettingsFile::serialise(out).size(), size);
  return out;
}

// The same with a home folder named like "o'brien home".
class AwkwardHome : public TempHome {
 protected:
  AwkwardHome() : TempHome("o'brien home") {}
};

}  // namespace vantrel::testing
