/*
 * Checks how a process path and short name are turned into the group that its usage is counted
 * under. ProcessGroup::owner tries its special cases first, then an enclosing app bundle, and last
 * a program name taken from the path or the short name. The resulting group acts as a map key
 * through its kind and name, while the bundle path is carried along without taking part in
 * equality. The remaining tests cover the version check that the naming relies on and the text
 * forms of groups and kinds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelCore/Readouts/ProcessGroup.hpp"

namespace vantrel {
namespace {

using Kind = ProcessGroup::Kind;

TEST(ProcessGroupOwner, Paths) {
  struct Case {
    // A missing, empty or relative path is not used, and neither is one made of slashes alone; the
    // short name then decides, and an empty short name becomes "?".
    std::optional<std::string> path;
    // The exact short name launchd_sim marks the simulator even without a path. A path ending in
    // launchd_sim does not do so by itself.
    std::string name;
    Kind kind;
    std::string group;
    // Set for apps alone, with repeated slashes collapsed, and cut at the outermost bundle, so a
    // helper app nested in Foo.app is counted with Foo. The suffix is matched case-sensitively and
    // needs a name before it: Foo.App, Foo.apps and a bare .app are no bundles.
    std::optional<std::string> bundlePath;
  };
  // Program names are found by walking back from the last path component. In
  // /opt/tools/runner/current/bin/V3.0 the walk passes V3.0, bin and current and stops at runner;
  // the folder names are compared without regard to case. If the last component is no version, as
  // in /opt/runner/2.0/bin/node, it is used directly. If the walk passes everything, as in
  // /bin/current/1.2, the last component is the name after all.
  const std::vector<Case> cases = {
      // No usable path: the short name.
      {std::nullopt, "", Kind::program, "?", std::nullopt},
      {std::nullopt, "mds", Kind::program, "mds", std::nullopt},
      {"bin/tool", "tool", Kind::program, "tool", std::nullopt},
      {"", "", Kind::program, "?", std::nullopt},
      // The simulator's process name wins over any path.
      {std::nullopt, "launchd_sim", Kind::simulator, "Simulator", std::nullopt},
      {"/Applications/Foo.app/Contents/MacOS/Foo", "launchd_sim", Kind::simulator, "Simulator", std::nullopt},
      {"/usr/bin/launchd_sim", "launchd", Kind::program, "launchd_sim", std::nullopt},
      // Simulator, Spotlight and virtual machines come before apps.
      {"/Library/Developer/CoreSimulator/Volumes/iOS.simruntime/Contents/x", "x", Kind::simulator, "Simulator",
       std::nullopt},
      {"/Users/a/Library/Developer/CoreSimulator/Devices/1/data/app", "app", Kind::simulator, "Simulator",
       std::nullopt},
      {"/System/Library/PrivateFrameworks/CoreSimulator.framework/Versions/A/XPCServices/s", "s", Kind::simulator,
       "Simulator", std::nullopt},
      {"/Applications/Xcode.app/Contents/Developer/Applications/Simulator.app/Contents/MacOS/Simulator",
       "Simulator", Kind::simulator, "Simulator", std::nullopt},
      {"/Applications/Simulator.app", "Simulator", Kind::app, "Simulator", "/Applications/Simulator.app"},
      {"/System/Library/Frameworks/CoreServices.framework/Frameworks/Metadata.framework/Support/mds", "mds",
       Kind::system, "Spotlight", std::nullopt},
      {"/System/Library/Frameworks/CoreSpotlight.framework/spotlightknowledged", "k", Kind::system, "Spotlight",
       std::nullopt},
      {"/System/Library/CoreServices/Spotlight.app/Contents/MacOS/Spotlight", "Spotlight", Kind::system,
       "Spotlight", std::nullopt},
      {"/x/metadata.framework/mds", "mds", Kind::program, "mds", std::nullopt},
      {"/System/Library/Frameworks/Virtualization.framework/XPCServices/VM.xpc/Contents/MacOS/VM", "VM",
       Kind::system, "Virtual machines", std::nullopt},
      // The outermost bundle.
      {"/Applications/Foo.app/Contents/Frameworks/Foo Renderer.app/Contents/MacOS/Foo Renderer", "Foo Renderer",
       Kind::app, "Foo", "/Applications/Foo.app"},
      {"//Applications///Foo.app//Contents/MacOS/Foo", "Foo", Kind::app, "Foo", "/Applications/Foo.app"},
      {"/Applications/Foo.app", "Foo", Kind::app, "Foo", "/Applications/Foo.app"},
      {"/Applications/Foo.App/Contents/MacOS/Foo", "Foo", Kind::program, "Foo", std::nullopt},
      {"/Applications/.app/Contents/MacOS/Bar.app/x", "x", Kind::app, "Bar", "/Applications/.app/Contents/MacOS/Bar.app"},
      {"/Applications/Foo.apps/x", "x", Kind::program, "x", std::nullopt},
      // Program names skip versions and version folders.
      {"/Users/someone/.local/share/runner/versions/1.0.80", "1.0.80", Kind::program, "runner", std::nullopt},
      {"/opt/tools/runner/versions/2.4.1", "2.4.1", Kind::program, "runner", std::nullopt},
      {"/opt/tools/runner/current/bin/V3.0", "V3.0", Kind::program, "runner", std::nullopt},
      {"/opt/tools/runner/CURRENT/Bin/v3.0", "v3.0", Kind::program, "runner", std::nullopt},
      {"/usr/local/bin/runner", "runner", Kind::program, "runner", std::nullopt},
      {"/opt/runner/2.0/bin/node", "node", Kind::program, "node", std::nullopt},
      {"/2.4.1", "x", Kind::program, "2.4.1", std::nullopt},
      {"/bin/current/1.2", "x", Kind::program, "1.2", std::nullopt},
      {"/", "init", Kind::program, "init", std::nullopt},
      {"///", "", Kind::program, "?", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.value_or("(none)") + " / " + c.name);
    const ProcessGroup group = ProcessGroup::owner(c.path, c.name);
    EXPECT_EQ(group.kind, c.kind);
    EXPECT_EQ(group.name, c.group);
    EXPECT_EQ(group.bundlePath, c.bundlePath);
  }
}

TEST(ProcessGroupOwner, Versions) {
  // A version is an optional single v or V, then a digit, then digits and dots with at least one
  // dot. After that, a - or + may start a suffix of free text, which may also be empty, as in
  // "0.0-". Empty parts between dots are accepted.
  for (const std::string_view version : {"1.2", "V20.11.0", "v1.0", "1.2.3-rc.1", "4.0+build7", "1..2", "1.", "0.0-"}) {
    EXPECT_TRUE(ProcessGroup::isVersion(version)) << version;
  }
  // Each of these breaks one part of that form: no dot, no leading digit, a letter with no - or +
  // before it, a doubled prefix, a space, or digits outside ASCII.
  for (const std::string_view other :
       {"12", "v", "V", "", "1.x", ".5", "-1.2", "vv1.2", "1.2a", "\xd9\xa1.\xd9\xa2", "+1.2", "v.1", "1 .2"}) {
    EXPECT_FALSE(ProcessGroup::isVersion(other)) << other;
  }
}

TEST(ProcessGroupIdentity, KindAndNameOnly) {
  const ProcessGroup here{Kind::app, "Foo", "/Applications/Foo.app"};
  const ProcessGroup there{Kind::app, "Foo", "/Users/a/Applications/Foo.app"};
  const ProcessGroup program{Kind::program, "Foo", std::nullopt};
  EXPECT_EQ(here, there);
  // Equal groups must hash alike, so the bundle path has to stay out of the hash as well as out of
  // the comparison.
  EXPECT_EQ(std::hash<ProcessGroup>{}(here), std::hash<ProcessGroup>{}(there));
  EXPECT_NE(here, program);
  EXPECT_NE(here, here.renamed("Bar"));

  // The two Foo apps share one entry, 1 + 2 = 3, while the program of the same name keeps its own.
  ProcessGroupMap<double> seconds;
  seconds[here] += 1;
  seconds[there] += 2;
  seconds[program] += 4;
  ASSERT_EQ(seconds.size(), 2u);
  const auto found = seconds.find(there);
  EXPECT_EQ(found->second, 3);
  // The second insertion finds an equal key and leaves the stored one alone, so the path is that
  // of whichever copy was seen first.
  EXPECT_EQ(found->first.bundlePath, "/Applications/Foo.app");
}

TEST(ProcessGroupIdentity, KeysAndRawValues) {
  EXPECT_EQ((ProcessGroup{Kind::app, "Mail", "/Applications/Mail.app"}).key(), "app:Mail");
  EXPECT_EQ(ProcessGroup::owner(std::nullopt, "").description(), "program:?");
  EXPECT_EQ(ProcessGroup::simulator.key(), "simulator:Simulator");
  EXPECT_EQ(ProcessGroup::virtualMachines.key(), "system:Virtual machines");

  // Renaming yields a group with a different identity but the same kind and bundle path.
  const ProcessGroup renamed = ProcessGroup{Kind::app, "Foo", "/A/Foo.app"}.renamed("Foo Beta");
  EXPECT_EQ(renamed.kind, Kind::app);
  EXPECT_EQ(renamed.name, "Foo Beta");
  EXPECT_EQ(renamed.bundlePath, "/A/Foo.app");

  for (Kind kind : {Kind::app, Kind::program, Kind::simulator, Kind::system})
    EXPECT_EQ(ProcessGroup::kindFromRawValue(ProcessGroup::rawValue(kind)), kind);
  // The round trip above would still pass if a raw value were spelled differently on both sides;
  // this literal pins one spelling. Matching is case-sensitive, so "App" is unknown.
  EXPECT_EQ(ProcessGroup::kindFromRawValue("system"), Kind::system);
  EXPECT_EQ(ProcessGroup::kindFromRawValue("App"), std::nullopt);
  EXPECT_EQ(ProcessGroup::kindFromRawValue(""), std::nullopt);
}

}  // namespace
}  // namespace vantrel
