/*
 * Runs the file layer against real files in a temporary folder: atomic writes and copies, folder
 * creation, capped reads, files set or copied aside, and the lookup of the program's own folders.
 * The tests on files share a fixture with a fresh folder and a known umask; they put files, links,
 * pipes and folders in place, call an operation, then compare content, mode and often the complete
 * list of names, so that a forgotten temporary shows up. Refusals are mostly told apart by the
 * errno value inside std::system_error. Where a test changes limits, flags, modes or the
 * environment, it puts them back before its final checks or leaves that to a scoped helper.
 */
#include "VantrelCore/Platform/Files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <system_error>

#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/InodeFlags.hpp"
#include "support/ProcessState.hpp"
#include "support/StepKiller.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::namesIn;
using testing::ScopedEnv;
using testing::writeFile;

// Larger than any file these tests write.
constexpr std::size_t kAnyCap = 64 * 1024 * 1024;

// The order of the members matters. They are built from top to bottom, so the umask is set before
// the folder is made and root can be taken from a folder that exists; they are torn down in
// reverse, so the folder goes first and the umask is restored last.
class FilesTest : public ::testing::Test {
 protected:
  testing::ScopedUmask umask{022};  // tests set others through it
  testing::TempFolder folder;
  fs::path root = folder.path();
};

// ---- AtomicFile -------------------------------------------------------------

TEST_F(FilesTest, AtomicWriteGivesTheExactModeWhateverTheUmask) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  // The row {077, 0755} is the telling one: a file merely opened with mode 0755 under umask 077
  // would end up as 0700, so the writer has to set the mode apart from creating the file. The row
  // {0, 0400} asks for a file that even its owner may not open for writing, so the bytes must go
  // in through a descriptor that is already open.
  const std::vector<Case> cases = {{0, 0600}, {022, 0600}, {077, 0600}, {0, 0644}, {077, 0755}, {0, 0400}};
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "umask " << std::oct << c.umask << " mode " << c.mode);
    umask.set(c.umask);
    fs::path target = root / ("file" + std::to_string(index++));
    AtomicFile::write(target, "payload", c.mode);
    EXPECT_EQ(modeOf(target), c.mode);
    EXPECT_EQ(Files::read(target, kAnyCap), "payload");
  }
}

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  fs::path target = root / "store.json";
  // The first text is longer on purpose: bytes put over the old file in place, without cutting it,
  // would leave the tail of the first version behind the word "second".
  AtomicFile::write(target, "first version, longer than the second");
  AtomicFile::write(target, "second");
  AtomicFile::write(root / "empty", "");
  const std::string longest(255, 'n');  // the longest name a folder takes
  // A temporary's name is its target's name plus a dot, a marker, digits and an ending. Added to
  // 255 characters that would be too long to create, so this write passes only if the name is
  // shortened for the temporary while the final name stays whole.
  AtomicFile::write(root / longest, "long");
  EXPECT_EQ(Files::read(target, kAnyCap), "second");
  EXPECT_EQ(Files::read(root / "empty", kAnyCap), "");
  EXPECT_EQ(Files::read(root / longest, kAnyCap), "long");
  // The whole list is compared, in sorted order, rather than asking whether one known temporary is
  // gone: a leftover under an unforeseen name fails the test too.
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"empty", longest, "store.json"}));
}

TEST_F(FilesTest, AtomicWriteCreatesMissingFoldersPrivately) {
  // With an umask of 0 nothing is masked away, so the 0700 on the three new folders can only come
  // from the mode the writer asks for. Under the fixture's 022 a folder asked for with 0777 would
  // be 0755, and the cause would be harder to read.
  umask.set(0);
  fs::path target = root / "a" / "b" / "c" / "state.json";
  AtomicFile::write(target, "{}");
  EXPECT_EQ(modeOf(root / "a"), 0700u);
  EXPECT_EQ(modeOf(root / "a" / "b"), 0700u);
  EXPECT_EQ(modeOf(root / "a" / "b" / "c"), 0700u);
  EXPECT_EQ(modeOf(root), 0700u) << "an existing folder keeps its mode";
  EXPECT_EQ(Files::read(target, kAnyCap), "{}");
}

TEST_F(FilesTest, AtomicWriteOntoAFolderFailsAndLeavesNothingBehind) {
  fs::create_directories(root / "taken" / "inside");
  // A file cannot be renamed over a folder, so the target can't be put in place. The folder has
  // something inside, which must still be there afterwards, and the list of names shows that the
  // attempt left no temporary beside it.
  try {
    AtomicFile::write(root / "taken", "bytes");
    FAIL() << "expected a failure";
  } catch (const std::system_error& error) {
    // The path has to be in the message, since an errno alone does not tell whoever reads the log
    // which of many files was refused.
    EXPECT_NE(std::string(error.what()).find((root / "taken").string()), std::string::npos) << error.what();
  }
  EXPECT_TRUE(Files::isFolder(root / "taken" / "inside"));
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"taken"}));
}

TEST_F(FilesTest, AtomicWriteUnderAFileFails) {
  writeFile(root / "plain", "x");
  // The parent of the target is a regular file, so the writer can neither create the missing
  // folder nor use what stands there. It must give up without turning the file into a folder.
  EXPECT_THROW(AtomicFile::write(root / "plain" / "child.json", "y"), std::system_error);
  EXPECT_EQ(Files::read(root / "plain", kAnyCap), "x");
}

// A write that runs out of room part-way (the file size limit stands in for a
// full disk, which root cannot be kept from otherwise) keeps the old file.
TEST_F(FilesTest, AtomicWriteThatFailsMidwayKeepsTheOldFileWhole) {
  fs::path target = root / "meeting.json";
  const std::string old = "old content that must survive";
  AtomicFile::write(target, old);

  // The outcome is kept in a flag and checked after the block, when the limit and the signal
  // action are back to normal, so that the checks and any output of a failing test do not run
  // under the small limit.
  bool threw = false;
  {
    // Growing a file past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process.
    // Ignored, it leaves the write to fail with EFBIG, which the code can report. It is declared
    // before the limit, so on the way out the limit is lifted first and the signal is never live
    // while the limit still holds.
    const testing::ScopedSignalAction ignoreTooBig(SIGXFSZ, SIG_IGN);
    const testing::ScopedSoftLimit small(RLIMIT_FSIZE, 4096);
    try {
      // 100,000 bytes against a limit of 4096: the first part fits and the rest does not, so the
      // failure comes when the temporary already holds data. That is the moment at which an
      // overwrite in place would have lost the old text.
      AtomicFile::write(target, std::string(100'000, 'n'));
    } catch (const std::system_error& error) {
      threw = true;
      EXPECT_EQ(error.code().value(), EFBIG);
    }
  }

  EXPECT_TRUE(threw);
  EXPECT_EQ(Files::read(target, kAnyCap), old);
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"meeting.json"}));
}

TEST_F(FilesTest, AtomicWriteIntoAReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::create_directory(root / "locked");
  writeFile(root / "locked" / "f", "old");
  ::chmod((root / "locked").c_str(), 0500);
  // Mode 0500 lets the folder be listed and entered but takes no new names, so no temporary can be
  // made. The old file itself is not locked, so the throw also shows that the writer does not fall
  // back on overwriting it in place.
  EXPECT_THROW(AtomicFile::write(root / "locked" / "f", "new"), std::system_error);
  ::chmod((root / "locked").c_str(), 0700);
  EXPECT_EQ(Files::read(root / "locked" / "f", kAnyCap), "old");
  EXPECT_EQ(namesIn(root / "locked"), (std::vector<std::string>{"f"}));
}

// An append-only folder takes new files but lets none of its names be
// renamed or removed: a temporary made there could neither be put in place
// nor taken away again. The writer finds that out from the folder's flags
// before it makes anything, every time it is asked; the same writes go
// through once the flag is off, and a folder with other flags is written
// as any.
TEST_F(FilesTest, AtomicWriteIntoAnAppendOnlyFolderMakesNothing) {
  const fs::path folder = root / "log";
  const fs::path target = folder / "state.json";
  writeFile(target, "old");
  writeFile(root / "source", "copied");
  struct Case {
    const char* name;
    std::function<void()> write;
    std::string says;  // what its error says
  };
  const std::string appendOnly = "the folder " + folder.string() + " is append-only";
  // The cases hold their work as functions because the same five are run again: twice under the
  // flag, where each must be refused, and later without it, where each must go through. They
  // capture by reference, so they must not outlive the paths above.
  const Case cases[] = {
      {"a new name", [&] { AtomicFile::write(folder / "new.json", "new"); }, appendOnly},
      {"over a file", [&] { AtomicFile::write(target, "new"); }, appendOnly},
      {"a copy over a file", [&] { AtomicFile::copy(root / "source", target, {}); }, appendOnly},
      {"with a backup",
       [&] {
         AtomicFile::Options options;
         options.backup = folder / "state.json.bak";
         AtomicFile::write(target, "new", options);
       },
       appendOnly},
      {"kept aside", [&] { Files::copyAside(target, "corrupt"); }, "cannot set aside " + target.string()},
  };
  // Set only after the files are in place. Changing this flag needs a privilege and a file system
  // that knows it, so where it can't be set the test is skipped rather than failed.
  if (!testing::setInodeFlag(folder, FS_APPEND_FL, true)) GTEST_SKIP() << "an append-only folder cannot be made here";
  // Failures are gathered as text and compared at the end, so the flag is taken off again before
  // any check is made. A folder left append-only could not be emptied, and the fixture would be
  // unable to remove it.
  std::vector<std::string> failures;
  for (const Case& c : cases) {
    // The second attempt guards against an answer that holds only once, such as a refusal that
    // depends on something the first attempt left behind.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        c.write();
        failures.push_back(std::string(c.name) + ": written");
      } catch (const AtomicFile::ReplaceError& error) {
        // This handler stands before the one for std::system_error so that the error counts as a
        // failure whatever its code: it means a temporary was already made when the replacement
        // was refused, and in this folder that temporary could not be removed.
        failures.push_back(std::string(c.name) + ": made, then refused: " + error.what());
      } catch (const std::system_error& error) {
        const std::string what = error.what();
        // Both the code and the text must fit. EPERM alone could also come from a later step,
        // while the text for the writes names the folder and its flag as the reason.
        if (error.code().value() != EPERM || what.find(c.says) == std::string::npos)
          failures.push_back(std::string(c.name) + ": " + what);
      }
    }
  }
  // The names are read while the flag is still on, so they show exactly what the refused calls
  // left, before anything could tidy up.
  const std::vector<std::string> left = namesIn(folder);
  testing::setInodeFlag(folder, FS_APPEND_FL, false);
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(left, std::vector<std::string>{"state.json"});
  EXPECT_EQ(Files::read(target, kAnyCap), "old");

  // Near misses: the flag off again, and a folder flagged otherwise.
  for (const bool noDump : {false, true}) {
    SCOPED_TRACE(noDump ? "not to be dumped" : "no flag");
    // A file system may take the append-only flag and still refuse this one; then only the pass
    // without a flag counts.
    if (noDump && !testing::setInodeFlag(folder, FS_NODUMP_FL, true)) continue;
    for (const Case& c : cases) EXPECT_NO_THROW(c.write()) << c.name;
    testing::setInodeFlag(folder, FS_NODUMP_FL, false);
    const std::vector<std::string> names = namesIn(folder);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.starts_with("."); }),
              0);
    // The cases run in order on one target: it becomes "new", then "copied" through the copy, then
    // "new" again through the write with a backup, and the copy aside leaves it alone. So "new" at
    // the end shows that the last write went through after the copy.
    EXPECT_EQ(Files::read(target, kAnyCap), "new");
    // What the pass made is removed so that the second one starts from the same state. With the
    // backup still there no new one would be needed, and the file copied aside would move on to
    // the next number, so the second pass would test something else.
    for (const fs::path& made : {folder / "new.json", folder / "state.json.bak"}) fs::remove(made);
    for (const std::string& name : names) {
      if (name.starts_with("state.json.corrupt")) fs::remove(folder / name);
    }
    writeFile(target, "old");
  }
}

// The same folder where the process may make files but not list them (mode
// 0300, root's override dropped): the folder cannot be opened for its flags,
// but the flags are still the folder's to tell (statx needs no descriptor
// and no read permission), and a temporary made there stays for good all
// the same. Every writer of the file makes nothing, each time it is asked.
TEST_F(FilesTest, AtomicWriteIntoAnAppendOnlyFolderItMayNotListMakesNothing) {
  const fs::path folder = root / "drop";
  const fs::path target = folder / "state.json";
  writeFile(target, "old");
  writeFile(root / "source", "copied");
  struct Case {
    const char* name;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"a new name", [&] { AtomicFile::write(folder / "new.json", "new"); }},
      {"over a file", [&] { AtomicFile::write(target, "new"); }},
      {"a copy over a file", [&] { AtomicFile::copy(root / "source", target, {}); }},
      {"kept aside", [&] { Files::copyAside(target, "corrupt"); }},
      {"a backup kept there of a file elsewhere",
       [&] {
         // Here the file that is written lies in an ordinary folder and only its backup goes to
         // the append-only one. The writer must therefore look at the backup's folder as well, not
         // just at the target's, and must do so before it makes anything in either.
         AtomicFile::Options options;
         options.backup = folder / "elsewhere.json.bak";
         AtomicFile::write(root / "elsewhere.json", "new", options);
       }},
  };
  writeFile(root / "elsewhere.json", "old");
  // The mode first: an append-only folder's mode may not change.
  ::chmod(folder.c_str(), 0300);
  // If the flag can't be set, the mode is put back before the skip, because the fixture could not
  // list a folder with mode 0300 in order to empty it.
  if (!testing::setInodeFlag(folder, FS_APPEND_FL, true)) {
    ::chmod(folder.c_str(), 0700);
    GTEST_SKIP() << "an append-only folder cannot be made here";
  }
  // The cases run with root's override dropped, as otherwise root would simply open the folder
  // despite its mode and the path under test would not be taken. Their result comes back as plain
  // text and is judged outside.
  const std::string failures = testing::withoutOverride([&] {
    std::string out;
    for (const Case& c : cases) {
      for (int attempt = 0; attempt < 2; ++attempt) {
        try {
          c.write();
          out += std::string(c.name) + ": written\n";
        } catch (const AtomicFile::ReplaceError& error) {
          out += std::string(c.name) + ": made, then refused: " + error.what() + "\n";
        } catch (const std::system_error& error) {
          // Only the code is compared here, not the words: EPERM is the expected refusal and adds
          // nothing, while another code, such as EACCES from a failed attempt to open the folder,
          // is reported.
          if (error.code().value() != EPERM) out += std::string(c.name) + ": " + error.what() + "\n";
        }
      }
    }
    return out;
  });
  // The flag goes first and the mode second, the reverse of how they were set, since the mode
  // can't be changed while the flag is on. Both are undone before the checks, which have to list
  // the folder.
  testing::setInodeFlag(folder, FS_APPEND_FL, false);
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"state.json"});
  EXPECT_EQ(Files::read(target, kAnyCap), "old");

  // Near miss: the same folder without the flag is written as any (what a
  // write above left is taken away first: it is no part of this).
  for (const std::string& name : namesIn(folder)) {
    if (name.starts_with(".")) fs::remove(folder / name);
  }
  ::chmod(folder.c_str(), 0300);
  const std::string plain = testing::withoutOverride([&] {
    std::string out;
    for (const Case& c : cases) {
      try {
        c.write();
      } catch (const std::system_error& error) {
        out += std::string(c.name) + ": " + error.what() + "\n";
      }
    }
    return out;
  });
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(plain, "");
  // Each case runs once here, so there is a single copy aside without a number. The backup appears
  // because elsewhere.json already existed and so had content to keep; had the refused attempts
  // above made any of these files, their names would have shown in the earlier list.
  EXPECT_EQ(namesIn(folder),
            (std::vector<std::string>{"elsewhere.json.bak", "new.json", "state.json", "state.json.corrupt"}));
}

TEST_F(FilesTest, TemporaryNamesAreHiddenAndNamedForTheirTarget) {
  struct Case {
    std::string name;
    bool temporary;
  };
  // Three shapes count: a hidden name with 16 lower-case hex digits before ".tmp", a hidden name
  // with those digits after ".tmp-", and a visible name with an upper-case UUID. The false rows
  // each break one detail, for instance a UUID whose first hyphen has become a digit. The test
  // must be this strict because a name that passes may be deleted by a later write.
  const std::vector<Case> cases = {
      {".store.json.vantrel-0123456789abcdef.tmp", true},
      {".store.json.tmp-0123456789abcdef", true},                           // an earlier version's
      {"store.json.vantrel-0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0.tmp", true},  // an earlier version's
      {"store.json", false},
      {".store.json.vantrel-0123456789abcde.tmp", false},    // 15 digits
      {".store.json.vantrel-0123456789abcdef0.tmp", false},  // 17 digits
      {".store.json.vantrel-0123456789ABCDEF.tmp", false},   // upper case
      {".store.json.vantrel-0123456789abcdeg.tmp", false},
      {".store.json.vantrel-0123456789abcdef.tmp.bak", false},
      {".other.json.vantrel-0123456789abcdef.tmp", false},   // another target's
      {".store.jsonx.vantrel-0123456789abcdef.tmp", false},
      {"store.json.vantrel-0123456789abcdef.tmp", false},    // not hidden
      {".store.json.tmp-0123456789abcdex", false},
      {"store.json.vantrel-0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.tmp", false},
      {"store.json.vantrel-0F1E2D3C04B5A-4968-8776-A5B4C3D2E1F0.tmp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AtomicFile::isTemporaryName(c.name, "store.json"), c.temporary) << c.name;
  // An empty target has no temporaries, even though the name is just what the pattern would give
  // for it. Otherwise a name with nothing between its two dots would be claimed by the writer.
  EXPECT_FALSE(AtomicFile::isTemporaryName("..vantrel-0123456789abcdef.tmp", ""));
  // A long name is shortened in its temporaries, which still count as its own.
  const std::string longest(255, 'n');
  // Cut to 200 characters the name comes to 1 + 200 + 9 + 16 + 4 = 230, which fits in 255; uncut
  // it would be 285. The match therefore has to shorten the target in the same way as the writer
  // does, or long-named files would keep their leftovers.
  EXPECT_TRUE(AtomicFile::isTemporaryName("." + std::string(200, 'n') + ".vantrel-0123456789abcdef.tmp", longest));
}

// Holds the lock a writer holds on its temporary while it writes.
struct HeldTemporary {
  explicit HeldTemporary(const fs::path& path) {
    writeFile(path, "half written");
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A flock lock belongs to the open file, not to the process. A writer in this same process
    // that opens the temporary anew is therefore kept out just as one in another process would be,
    // which is what lets this test play both parts. LOCK_NB makes a taken lock fail at once
    // instead of hanging the test.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  }
  // Closing the only descriptor releases the lock but leaves the file, which is how a temporary
  // looks once its writer has been killed.
  ~HeldTemporary() { ::close(fd); }
  int fd = -1;
};

TEST_F(FilesTest, AWriteRemovesTheAbandonedTemporariesOfItsFolder) {
  // Every temporary of this writer whose writer is gone, whatever its
  // target: files that each get a new name (ticks, pictures) are never
  // written again, so only another write in the folder can take theirs.
  const std::vector<std::string> abandoned = {
      ".store.json.vantrel-00000000000000aa.tmp", ".store.json.tmp-00000000000000bb",
      "store.json.vantrel-0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0.tmp", ".other.json.vantrel-00000000000000cc.tmp",
      ".tick-1.json.vantrel-0123456789abcdef.tmp"};
  // The earlier versions' plainer names are another program's for all this
  // writer knows, unless they name its own target; so are look-alikes.
  const std::vector<std::string> others = {".other.json.tmp-00000000000000cc",
                                           "other.json.vantrel-0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0.tmp",
                                           ".store.json.vantrel-draft.tmp",
                                           ".other.json.vantrel-0123456789ABCDEF.tmp",
                                           "other.json.vantrel-0123456789abcdef.tmp",
                                           "..vantrel-0123456789abcdef.tmp",
                                           "store.json.bak"};
  for (const auto& name : abandoned) writeFile(root / name, "left by a killed writer");
  for (const auto& name : others) writeFile(root / name, "not ours to remove");
  // The name is a perfect match but a folder holds it, so the name alone must not decide what gets
  // removed.
  fs::create_directory(root / ".store.json.vantrel-00000000000000ee.tmp");  // not a file
  const std::vector<std::string> running = {".store.json.vantrel-00000000000000dd.tmp",
                                            ".tick-2.json.vantrel-00000000000000dd.tmp"};
  std::vector<std::string> expected = others;
  expected.push_back(".store.json.vantrel-00000000000000ee.tmp");
  expected.push_back("store.json");
  {
    // Writes still going on, of the same target and of another one.
    HeldTemporary held(root / running[0]);
    HeldTemporary heldOther(root / running[1]);
    // This one write has to sort out everything above: the five abandoned files go, whichever
    // target they name, while the look-alikes, the folder and the two files whose locks are held
    // stay.
    AtomicFile::write(root / "store.json", "new");
    // A copy is extended and sorted here because the list without the running writers is needed
    // again below, once their locks are gone.
    std::vector<std::string> withRunning = expected;
    withRunning.insert(withRunning.end(), running.begin(), running.end());
    std::sort(withRunning.begin(), withRunning.end());
    EXPECT_EQ(namesIn(root), withRunning);
  }
  // Their writers gone, the next write in the folder takes them away.
  AtomicFile::write(root / "tick-3.json", "newer");
  // The target is now a third one, and both former locked files must still disappear: the lock is
  // what protected them, not the name of the file being written.
  expected.push_back("tick-3.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(root), expected);
  EXPECT_EQ(Files::read(root / "store.json", kAnyCap), "new");
}

TEST_F(FilesTest, AWriterKilledAtAnyMomentLeavesAWholeFileWithItsModeAndNoTemporaryAfterTheNextWrite) {
  // The seed differs from run to run, so that repeated runs kill the writer at different moments;
  // it is part of the trace so that a failing run can be tied to its seed.
  const std::uint32_t seed = std::random_device()();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  testing::StepKiller killer(seed);
  using testing::isWholeVersion;
  using testing::versionText;
  const fs::path target = root / "store.json";
  AtomicFile::Options options;
  // The file starts as 0640 and the later writes pass no mode. A write without this option would
  // give the default 0600, so the mode checks in the loop show that the mode is carried over from
  // the old file, even across a kill.
  options.keepMode = true;
  AtomicFile::write(target, versionText(0), 0640);

  long next = 1;
  int leftovers = 0;
  for (int round = 0; round < 40; ++round) {
    killer.round(next, [&](long version) { AtomicFile::write(target, versionText(version), options); });
    // Each round gets its own range of version numbers, 1000 apart, so the versions of one round
    // are not mixed up with those of the round before.
    next += 1000;
    // A missing file is read here as empty text, so that it reaches the check like any other wrong
    // content. The version found may be the old or the new one; what is ruled out is a mixture or
    // a part.
    EXPECT_TRUE(isWholeVersion(Files::read(target, kAnyCap).value_or(""))) << "round " << round;
    EXPECT_EQ(modeOf(target), 0640u) << "round " << round;
    for (const std::string& name : namesIn(root)) {
      if (name == "store.json") continue;
      ++leftovers;
      EXPECT_TRUE(AtomicFile::isTemporaryName(name, "store.json")) << name;
    }
    // An ordinary write with nobody to kill it follows each round. It must clear away what the
    // killed writer left, so the leftovers do not add up over the 40 rounds.
    AtomicFile::write(target, versionText(next++), options);
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"store.json"}) << "round " << round;
  }
  // Without a single kill during a write the test would have shown nothing.
  EXPECT_GT(leftovers, 0);
}

TEST_F(FilesTest, AWriterOfNewNamesKilledAtAnyMomentLeavesNoTemporaryAfterTheFolderNextWrite) {
  // A tick or a picture: each write makes a file of a new name.
  const std::uint32_t seed = std::random_device()();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  testing::StepKiller killer(seed);
  using testing::isWholeVersion;
  using testing::versionText;
  const fs::path ticks = root / "ticks";
  // Made ahead of the rounds, so the folder can be listed even if the first writer is killed
  // before it has made anything.
  Files::createFolders(ticks);
  auto write = [&](long version) {
    AtomicFile::write(ticks / ("tick-" + std::to_string(version) + ".json"), versionText(version));
  };
  // The test for a finished tick: the text of one whole version, with the mode a plain write
  // gives. A file that had its final name before its content or mode was complete would fail it.
  auto whole = [](const fs::path& file) {
    return isWholeVersion(Files::read(file, kAnyCap).value_or("")) && modeOf(file) == 0600u;
  };
  // The result must be above zero for the same reason as in the test before: with no leftovers
  // seen, no kill would have landed inside a write.
  EXPECT_GT(testing::killNewNameWriter(killer, ticks, 40, write, whole), 0);
}

TEST_F(FilesTest, OnlyAFileIsEverReplaced) {
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_symlink(root / "fifo", root / "to-fifo");
  fs::create_directory(root / "folder");
  fs::create_symlink(root / "folder", root / "to-folder");
  AtomicFile::Options through;
  through.followLinks = true;
  AtomicFile::Options withBackup = through;
  withBackup.backup = root / "backup";
  struct Case {
    std::string name;
    AtomicFile::Options options;
  };
  // A pipe or folder is refused both when it is named directly and when it is reached through a
  // link. A rename could put a file over a pipe without complaint, so the writer has to look at
  // what stands there itself and answer EINVAL.
  const std::vector<Case> refused = {{"fifo", {}}, {"fifo", through}, {"to-fifo", through}, {"to-fifo", withBackup},
                                     {"folder", {}}, {"to-folder", through}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    try {
      AtomicFile::write(root / c.name, "new", c.options);
      ADD_FAILURE() << "replaced";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), EINVAL);
      // The expression takes what follows the hyphen: "to-fifo" gives "fifo". For a name without
      // one, find returns npos, adding 1 wraps round to 0, and the whole name is used. The message
      // must contain the name of the item at the end of the link.
      EXPECT_NE(std::string(error.what()).find(c.name.substr(c.name.find('-') + 1)), std::string::npos)
          << error.what();
    }
  }
  EXPECT_EQ(fs::status(root / "fifo").type(), fs::file_type::fifo);
  EXPECT_TRUE(Files::isFolder(root / "folder"));
  // One of the cases asked for a backup, and no file called "backup" is in the list: the refusal
  // comes before the backup is made.
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"fifo", "folder", "to-fifo", "to-folder"}));
  // A link that is not followed is replaced itself; what it led to stays.
  AtomicFile::write(root / "to-fifo", "own file");
  EXPECT_EQ(Files::read(root / "to-fifo", kAnyCap), "own file");
  EXPECT_EQ(fs::status(root / "fifo").type(), fs::file_type::fifo);
}

TEST_F(FilesTest, WriteOptionsForWhatStandsAtThePath) {
  writeFile(root / "taken", "keep");
  fs::create_symlink(root / "nowhere", root / "dangling");
  AtomicFile::Options exclusive;
  exclusive.keepExisting = true;
  // A link that leads nowhere still occupies its name, so it counts as existing. A check that
  // followed the link would find nothing there and would take the name as free.
  for (const char* name : {"taken", "dangling"}) {
    try {
      AtomicFile::write(root / name, "new", exclusive);
      ADD_FAILURE() << name << " was replaced";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), EEXIST) << name;
    }
  }
  EXPECT_EQ(Files::read(root / "taken", kAnyCap), "keep");
  // The refused write must not have gone through the link either, which would have created the
  // file it points to.
  EXPECT_FALSE(Files::exists(root / "nowhere"));
  AtomicFile::write(root / "fresh", "first", exclusive);
  EXPECT_EQ(Files::read(root / "fresh", kAnyCap), "first");

  // A folder that is gone is not brought back.
  AtomicFile::Options inExisting;
  inExisting.createFolders = false;
  try {
    AtomicFile::write(root / "gone" / "file", "late", inExisting);
    ADD_FAILURE() << "the folder was created";
  } catch (const std::system_error& error) {
    // With folder creation turned off the missing parent comes back as plain ENOENT, which a
    // caller can tell apart from the other failures.
    EXPECT_EQ(error.code().value(), ENOENT);
  }
  EXPECT_FALSE(Files::exists(root / "gone"));

  // Through a link the file behind it is replaced, with its own mode.
  fs::create_directory(root / "real");
  writeFile(root / "real" / "log", "old");
  ::chmod((root / "real" / "log").c_str(), 0644);
  fs::create_symlink(root / "real" / "log", root / "link");
  AtomicFile::Options through;
  through.followLinks = true;
  through.keepMode = true;
  AtomicFile::write(root / "link", "new", through);
  EXPECT_TRUE(Files::isSymbolicLink(root / "link"));
  EXPECT_EQ(Files::read(root / "real" / "log", kAnyCap), "new");
  // 0644 is the mode of the file behind the link. A plain write would have given 0600, so keepMode
  // has to look at the end of the link rather than at the link.
  EXPECT_EQ(modeOf(root / "real" / "log"), 0644u);
  // Without the option the link itself is replaced.
  AtomicFile::write(root / "link", "own file");
  EXPECT_FALSE(Files::isSymbolicLink(root / "link"));
  EXPECT_EQ(Files::read(root / "real" / "log", kAnyCap), "new");
}

TEST_F(FilesTest, TheBackupIsMadeOnceAndAFailedBackupStopsTheWrite) {
  const fs::path file = root / "settings.json";
  AtomicFile::Options options;
  options.backup = root / "settings.json.bak";
  AtomicFile::write(file, "created", options);  // nothing to keep yet
  EXPECT_FALSE(Files::exists(*options.backup));
  // This write finds an old file and no backup, so it saves "created" first. The next one finds
  // the backup in place and leaves it alone; otherwise the backup would hold "changed" and the
  // first state would be lost.
  AtomicFile::write(file, "changed", options);
  AtomicFile::write(file, "changed again", options);
  EXPECT_EQ(Files::read(*options.backup, kAnyCap), "created");
  EXPECT_EQ(modeOf(*options.backup), 0600u);
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"settings.json", "settings.json.bak"}));

  // The backup's folder is a file: no backup, so no change either.
  options.backup = root / "settings.json" / "bak";
  // The backup comes before the replacement, so its failure stops the write while the old content
  // is still in place. A writer that only noted the failure would replace the content with no copy
  // to go back to.
  EXPECT_THROW(AtomicFile::write(file, "never", options), std::system_error);
  EXPECT_EQ(Files::read(file, kAnyCap), "changed again");
}

TEST_F(FilesTest, CopyStreamsARegularFileIntoPlace) {
  std::string program = "#!/bin/sh\n";
  // The text comes to 208,900 bytes: 10 for the first line and 208,890 for the loop. That is more
  // than a modest buffer holds, so a copy that ended after one read or one short write would
  // differ from the source.
  for (int i = 0; i < 20000; ++i) program += "echo " + std::to_string(i) + "\n";
  writeFile(root / "source", program);
  writeFile(root / "target", "old");
  AtomicFile::Options options;
  options.mode = 0755;
  AtomicFile::copy(root / "source", root / "target", options);
  EXPECT_EQ(Files::read(root / "target", kAnyCap), program);
  EXPECT_EQ(modeOf(root / "target"), 0755u);

  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_directory(root / "folder");
  // Unlike the reads further down, a copy treats a missing source as an error, since there is
  // nothing it could put in place. The pipe and the folder give EINVAL, and the target must keep
  // its content after each of the three.
  const std::vector<std::pair<std::string, int>> bad = {{"fifo", EINVAL}, {"folder", EINVAL}, {"missing", ENOENT}};
  for (const auto& [name, code] : bad) {
    try {
      AtomicFile::copy(root / name, root / "target", options);  // a pipe must not block it
      ADD_FAILURE() << name;
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), code) << name;
    }
  }
  EXPECT_EQ(Files::read(root / "target", kAnyCap), program);
  EXPECT_EQ(namesIn(root), (std::vector<std::string>{"fifo", "folder", "source", "target"}));
}

// ---- createFolders, read, setAside --------------------------------------

TEST_F(FilesTest, CreateFoldersSetsTheModeOnlyOnWhatItCreates) {
  umask.set(077);
  fs::create_directory(root / "existing");
  ::chmod((root / "existing").c_str(), 0755);
  // The mode 0750 under an umask of 077 would come out as 0700 if it were only passed to mkdir.
  // The trailing slash adds an empty last part to the path, which must not be taken for one more
  // folder to create.
  Files::createFolders(root / "existing" / "new" / "deeper/", 0750);
  EXPECT_EQ(modeOf(root / "existing"), 0755u);
  EXPECT_EQ(modeOf(root / "existing" / "new"), 0750u);
  EXPECT_EQ(modeOf(root / "existing" / "new" / "deeper"), 0750u);
  Files::createFolders(root / "existing" / "new");  // already there: fine
}

TEST_F(FilesTest, CreateFoldersRefusesAFileInTheWay) {
  writeFile(root / "file", "x");
  // First the file is the very folder asked for, then it stands in the middle of the path. An
  // existing name alone is therefore not enough to count as success: it has to be a folder.
  EXPECT_THROW(Files::createFolders(root / "file"), std::system_error);
  EXPECT_THROW(Files::createFolders(root / "file" / "below"), std::system_error);
}

TEST_F(FilesTest, CreateFoldersFollowsASymlinkToAFolder) {
  fs::create_directory(root / "real");
  fs::create_directory_symlink(root / "real", root / "link");
  // The link stands in the middle of the path and is accepted because it leads to a folder; the
  // new folder is then found under the real one.
  Files::createFolders(root / "link" / "sub");
  EXPECT_TRUE(Files::isFolder(root / "real" / "sub"));
}

TEST_F(FilesTest, ReadGivesNothingOnlyForAMissingFile) {
  // The length is given because the text contains a zero byte: built from the plain literal, the
  // string would end after "a". The read must return all three bytes and not treat them as a C
  // string.
  writeFile(root / "file", std::string("a\0b", 3));
  EXPECT_EQ(Files::read(root / "file", kAnyCap), std::string("a\0b", 3));
  EXPECT_EQ(Files::read(root / "missing", kAnyCap), std::nullopt);
  // A path that runs through a regular file can't name anything, so it counts as missing, the same
  // as a name that isn't there. A folder is different: something is there but can't be read as a
  // file, so the next line expects an error.
  EXPECT_EQ(Files::read(root / "file" / "under-a-file", kAnyCap), std::nullopt);
  EXPECT_THROW(Files::read(root, kAnyCap), std::system_error);
}

TEST_F(FilesTest, ReadTakesOnlyARegularFileUpToItsCap) {
  writeFile(root / "small", "hello");
  fs::create_symlink(root / "small", root / "link");
  fs::create_symlink(root / "missing", root / "dangling");
  // The device delivers bytes without end and is tried below with a cap of 2^40, so the cap would
  // not stop a read in any useful time. It has to be refused for its kind, before reading.
  fs::create_symlink("/dev/zero", root / "zero");
  fs::create_directory(root / "folder");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_symlink(root / "fifo", root / "to-fifo");
  struct Case {
    std::string name;
    std::size_t cap;
    std::string expected;  // the text, "missing", or the error's code
  };
  // The cap is inclusive and the read is all or nothing: five bytes pass with a cap of 5 and give
  // EFBIG with a cap of 4, rather than the first four bytes. A store cut short without notice
  // could be taken for a damaged one.
  const std::vector<Case> cases = {
      {"small", 100, "hello"},
      {"small", 5, "hello"},
      {"small", 4, "code " + std::to_string(EFBIG)},
      {"small", 0, "code " + std::to_string(EFBIG)},
      {"link", 100, "hello"},
      {"missing", 100, "missing"},
      {"dangling", 100, "missing"},
      {"small/below", 100, "missing"},
      // None of these may block or read without end.
      {"fifo", 100, "code " + std::to_string(EINVAL)},
      {"to-fifo", 100, "code " + std::to_string(EINVAL)},
      {"zero", std::size_t(1) << 40, "code " + std::to_string(EINVAL)},
      {"folder", 100, "code " + std::to_string(EINVAL)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each read runs in a child, so that one that blocks on a pipe leaves an empty answer here
    // instead of hanging the whole test run.
    const auto answer = testing::inChild([&]() -> std::string {
      try {
        return Files::read(root / c.name, c.cap).value_or("missing");
      } catch (const std::system_error& error) {
        return "code " + std::to_string(error.code().value());
      }
    });
    ASSERT_TRUE(answer) << "the read did not end";
    EXPECT_EQ(answer->text, c.expected);
  }
  EXPECT_EQ(fs::status(root / "fifo").type(), fs::file_type::fifo);
  EXPECT_EQ(namesIn(root),
            (std::vector<std::string>{"dangling", "fifo", "folder", "link", "small", "to-fifo", "zero"}));
}

TEST_F(FilesTest, SetAsideTakesTheNextFreeNameAndNeverReplacesAnEarlierCopy) {
  // Before, a second episode replaced NAME.corrupt, the copy that held the
  // person's original bytes.
  writeFile(root / "usage.json", "new garbage");
  writeFile(root / "usage.json.corrupt", "old garbage");
  // The plain name is taken, so the series goes on with -2; there is no -1. The file is moved, not
  // copied, so its own name is free afterwards and the store can begin anew.
  EXPECT_EQ(Files::setAside(root / "usage.json", "corrupt"), root / "usage.json.corrupt-2");
  EXPECT_FALSE(Files::exists(root / "usage.json"));
  EXPECT_EQ(Files::read(root / "usage.json.corrupt", kAnyCap), "old garbage");
  EXPECT_EQ(Files::read(root / "usage.json.corrupt-2", kAnyCap), "new garbage");
  // With no file there is nothing to keep: the answer is empty, no error is raised, and the name
  // in the series is not used up.
  EXPECT_EQ(Files::setAside(root / "missing.json", "corrupt"), std::nullopt);
  EXPECT_FALSE(Files::exists(root / "missing.json.corrupt"));

  // A folder, a link or a file under a name: each passed over, each kept.
  writeFile(root / "gates.json", "the person's log");
  fs::create_directory(root / "gates.json.corrupt");
  writeFile(root / "gates.json.corrupt" / "inside", "kept");
  fs::create_symlink(root / "elsewhere", root / "gates.json.corrupt-2");
  EXPECT_EQ(Files::setAside(root / "gates.json", "corrupt"), root / "gates.json.corrupt-3");
  EXPECT_EQ(Files::read(root / "gates.json.corrupt-3", kAnyCap), "the person's log");
  EXPECT_EQ(Files::read(root / "gates.json.corrupt" / "inside", kAnyCap), "kept");
  EXPECT_TRUE(Files::isSymbolicLink(root / "gates.json.corrupt-2"));
  EXPECT_FALSE(Files::exists(root / "elsewhere"));
  // The reason names its own series.
  writeFile(root / "gates.json", "locked");
  EXPECT_EQ(Files::setAside(root / "gates.json", "unreadable"), root / "gates.json.unreadable");
}

TEST_F(FilesTest, WhenEveryAsideNameIsTakenTheFileStaysAndTheErrorSaysSo) {
  writeFile(root / "clipboard.json", "the person's history");
  writeFile(root / "clipboard.json.corrupt", "copy 1");
  // Together with the plain name the loop fills the whole series. The text expected below ends at
  // -99, so it also ties the constant to that number: a change to the constant has to be made in
  // both places.
  for (int number = 2; number <= Files::kAsideNames; ++number) {
    writeFile(root / ("clipboard.json.corrupt-" + std::to_string(number)), "copy " + std::to_string(number));
  }
  try {
    Files::setAside(root / "clipboard.json", "corrupt");
    ADD_FAILURE() << "set aside with every name taken";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EEXIST);
    // One sentence, read as it is logged: the reason follows the names.
    EXPECT_EQ(std::string(error.what()), "cannot set aside " + (root / "clipboard.json").string() +
                                             ": every name from clipboard.json.corrupt to clipboard.json.corrupt-99"
                                             " is taken: File exists");
  }
  EXPECT_EQ(Files::read(root / "clipboard.json", kAnyCap), "the person's history");
  EXPECT_EQ(Files::read(root / "clipboard.json.corrupt", kAnyCap), "copy 1");
  EXPECT_EQ(Files::read(root / "clipboard.json.corrupt-99", kAnyCap), "copy 99");
  // A near miss: one name free, at the end.
  Files::remove(root / "clipboard.json.corrupt-99");
  // The last number is a valid one: the search has to include it and not stop one short.
  EXPECT_EQ(Files::setAside(root / "clipboard.json", "corrupt"), root / "clipboard.json.corrupt-99");
}

TEST_F(FilesTest, CopyAsideKeepsTheFileAndTakesTheNextFreeName) {
  writeFile(root / "replacements.json", "the person's list");
  writeFile(root / "replacements.json.corrupt", "an earlier copy");
  fs::create_directory(root / "replacements.json.corrupt-2");
  EXPECT_EQ(Files::copyAside(root / "replacements.json", "corrupt"), root / "replacements.json.corrupt-3");
  EXPECT_EQ(Files::read(root / "replacements.json", kAnyCap), "the person's list");
  EXPECT_EQ(Files::read(root / "replacements.json.corrupt", kAnyCap), "an earlier copy");
  EXPECT_EQ(Files::read(root / "replacements.json.corrupt-3", kAnyCap), "the person's list");
  EXPECT_EQ(modeOf(root / "replacements.json.corrupt-3"), 0600u);
  EXPECT_EQ(Files::copyAside(root / "missing.json", "corrupt"), std::nullopt);
  // Here the source itself is a folder. It exists, so the empty answer for a missing file would be
  // wrong, and it can't be copied as a file, so the call throws.
  EXPECT_THROW(Files::copyAside(root, "corrupt"), std::system_error);
}

TEST_F(FilesTest, AFileThatCannotBeSetAsideIsNeverReplacedByAStoreUntilItCanBe) {
  // NAME.corrupt is longer than a name may be: the rename fails, though a
  // write (its temporary's name is shortened) would succeed.
  const fs::path file = root / std::string(250, 'n');
  writeFile(file, "the person's bytes");
  AtomicFile::Options store;
  store.storeCheck = LogCategory::app;
  EXPECT_THROW(Files::setAside(file, "corrupt"), std::system_error);
  // With storeCheck set, the write must refuse as long as the file that could not be set aside is
  // still there. Without that, a store which had failed to save the unreadable file would go on to
  // replace the only copy of it.
  EXPECT_THROW(AtomicFile::write(file, "new", store), std::system_error);
  EXPECT_EQ(Files::read(file, kAnyCap), "the person's bytes");
  // Once the person moved it away, writes go on.
  fs::rename(file, root / "kept");
  AtomicFile::write(file, "new", store);
  EXPECT_EQ(Files::read(file, kAnyCap), "new");
  // A second write over the file the store has just made itself: the refusal was about the old
  // file, not about the path, so it must not come back.
  AtomicFile::write(file, "newer", store);
  EXPECT_EQ(Files::read(root / "kept", kAnyCap), "the person's bytes");
}

TEST_F(FilesTest, MakeFolderMakesExactlyOneNewFolder) {
  umask.set(077);
  Files::makeFolder(root / "meeting", 0750);
  EXPECT_EQ(modeOf(root / "meeting"), 0750u);
  umask.set(0);
  Files::makeFolder(root / "other");
  EXPECT_EQ(modeOf(root / "other"), 0700u);
  writeFile(root / "file", "x");
  // The last part has to be new and its parent has to exist. A folder that is already there is an
  // error here, unlike with createFolders, so a caller that gets no error knows that the folder is
  // its own and empty.
  const std::vector<std::pair<fs::path, int>> failing = {
      {root / "meeting", EEXIST}, {root / "file", EEXIST}, {root / "a" / "b", ENOENT}};
  for (const auto& [path, code] : failing) {
    try {
      Files::makeFolder(path);
      ADD_FAILURE() << path;
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), code) << path;
    }
  }
  EXPECT_EQ(Files::read(root / "file", kAnyCap), "x");
}

TEST_F(FilesTest, ItemsAreLookedAtWithoutFollowingLinks) {
  writeFile(root / "file", "12345");
  ::chmod((root / "file").c_str(), 0640);
  fs::create_directory(root / "folder");
  fs::create_symlink(root / "file", root / "link");
  fs::create_symlink(root / "missing", root / "dangling");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string name;
    // An empty value stands for nothing at the path, which includes a path that runs through a
    // file. A dangling link is not empty: the link itself is there.
    std::optional<Files::ItemKind> kind;
  };
  const std::vector<Case> cases = {{"file", Files::ItemKind::regularFile},
                                   {"folder", Files::ItemKind::folder},
                                   {"link", Files::ItemKind::symbolicLink},
                                   {"dangling", Files::ItemKind::symbolicLink},
                                   {"fifo", Files::ItemKind::other},
                                   {"missing", std::nullopt},
                                   {"file/below", std::nullopt}};
  for (const auto& c : cases) {
    const auto item = Files::itemAt(root / c.name);
    EXPECT_EQ(item ? std::optional(item->kind) : std::nullopt, c.kind) << c.name;
    EXPECT_EQ(Files::isSymbolicLink(root / c.name), c.kind == Files::ItemKind::symbolicLink) << c.name;
  }
  // The comparison is with 0640 alone, so the mode holds just the permission bits, without the
  // bits for the kind of item that stat puts in the same number.
  EXPECT_EQ(Files::itemAt(root / "file")->mode, 0640u);
  EXPECT_EQ(Files::itemAt(root / "file")->size, 5u);

  EXPECT_TRUE(Files::remove(root / "link"));
  EXPECT_TRUE(Files::exists(root / "file"));
  EXPECT_TRUE(Files::remove(root / "file"));
  // The second removal finds nothing and says so with false instead of throwing, so a caller may
  // remove a file without looking first.
  EXPECT_FALSE(Files::remove(root / "file"));
  writeFile(root / "folder" / "inside", "x");
  EXPECT_FALSE(Files::remove(root / "folder"));  // never a whole tree
  EXPECT_TRUE(Files::exists(root / "folder" / "inside"));
}

TEST_F(FilesTest, RealFileFollowsLinksToTheirEnd) {
  writeFile(root / "real.json", "x");
  fs::create_symlink(root / "real.json", root / "one");
  // The target is relative, so it has to be resolved from the folder the link stands in and not
  // from the current one. The chain runs from two to one to real.json.
  fs::create_symlink("one", root / "two");
  fs::create_directory(root / "sub");
  fs::create_symlink("../later.json", root / "sub" / "relative");
  EXPECT_EQ(Files::realFile(root / "two"), root / "real.json");
  EXPECT_EQ(Files::realFile(root / "missing.json"), root / "missing.json");
  // The end of the link does not exist and is still returned, so that a writer can create it
  // there. The ".." stays in the path as written: dropping it together with the part before it
  // would be wrong if that part were itself a link.
  EXPECT_EQ(Files::realFile(root / "sub" / "relative"), root / "sub" / ".." / "later.json");
}

TEST(FilesNames, PlainComponent) {
  const std::map<std::string, bool> cases = {
      {"photo.png", true}, {"..hidden", true}, {".x", true},    {"", false},
      {".", false},        {"..", false},      {"a/b", false},  {"/abs", false},
      {"a/", false},       {std::string("a\0b", 3), false},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(Files::isPlainComponent(name), plain) << name;
}

// ---- Files named by outside input -------------------------------------------

TEST_F(FilesTest, ReadOutsideTakesOnlyRegularFilesUpToTheCap) {
  writeFile(root / "small", "hello");
  writeFile(root / "big", std::string(10'000, 'b'));
  fs::create_symlink(root / "small", root / "link");
  fs::create_symlink(root / "missing", root / "dangling");
  fs::create_directory(root / "folder");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

  struct Case {
    std::string name;
    std::size_t cap;
    std::optional<std::string> expected;
  };
  // Here the cap cuts instead of failing: the 10,000 bytes of "big" come back as the first 100. A
  // cap of 0 gives an empty text, which is not the same as no value, the answer for what can't be
  // read as a file.
  const std::vector<Case> cases = {
      {"small", 100, "hello"},
      {"small", 5, "hello"},
      {"small", 0, ""},
      {"big", 100, std::string(100, 'b')},
      {"link", 100, "hello"},
      {"dangling", 100, std::nullopt},
      {"folder", 100, std::nullopt},
      {"fifo", 100, std::nullopt},  // must not block waiting for a writer
      {"missing", 100, std::nullopt},
      {"small/below", 100, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Files::readOutside(root / c.name, c.cap), c.expected);
  }
  // The size is that of the whole file and takes no cap, so a caller can compare it with the
  // length it got and see that a read was cut.
  EXPECT_EQ(Files::outsideSize(root / "big"), 10'000u);
  EXPECT_EQ(Files::outsideSize(root / "link"), 5u);
  EXPECT_EQ(Files::outsideSize(root / "fifo"), std::nullopt);
  EXPECT_EQ(Files::outsideSize(root / "folder"), std::nullopt);
}

TEST_F(FilesTest, ReadOutsideWindow) {
  writeFile(root / "f", "0123456789");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  struct Case {
    std::size_t offset, length;
    std::string expected;
  };
  // A window is trimmed to what the file has: from 6, a request for 100 bytes yields the last
  // four. At the end (10) or past it (50) the answer is an empty text, since the file could be
  // read and merely has nothing there.
  const std::vector<Case> cases = {{0, 4, "0123"}, {6, 100, "6789"}, {9, 1, "9"}, {10, 5, ""}, {50, 5, ""}, {3, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset << "+" << c.length);
    EXPECT_EQ(Files::readOutsideWindow(root / "f", c.offset, c.length), c.expected);
  }
  EXPECT_EQ(Files::readOutsideWindow(root / "fifo", 0, 10), std::nullopt);
}

TEST_F(FilesTest, TheEndsOfAFile) {
  writeFile(root / "f", "0123456789");
  writeFile(root / "empty", "");
  struct Case {
    std::string name;
    std::size_t wholeUpTo, window;
    std::string head, tail;
  };
  // The first number decides between the two forms. Ten bytes with a limit of 10 come back whole
  // in the head, with an empty tail. With a limit of 9 the head and the tail are each cut to the
  // window, and overlapping bytes appear in both, so the two must not simply be joined.
  const std::vector<Case> cases = {
      {"f", 10, 3, "0123456789", ""},        // small enough: whole
      {"f", 100, 3, "0123456789", ""},
      {"f", 9, 3, "012", "789"},             // one byte over: the two windows
      {"f", 9, 6, "012345", "456789"},       // they overlap
      {"f", 0, 20, "0123456789", "0123456789"},
      {"f", 9, 0, "", ""},
      {"empty", 0, 4, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " " << c.wholeUpTo << "/" << c.window);
    const auto ends = Files::readOutsideEnds(root / c.name, c.wholeUpTo, c.window);
    ASSERT_TRUE(ends);
    EXPECT_EQ(ends->size, c.name == "f" ? 10u : 0u);
    EXPECT_EQ(ends->head, c.head);
    EXPECT_EQ(ends->tail, c.tail);
  }
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_directory(root / "folder");
  for (const char* name : {"fifo", "folder", "missing"})
    EXPECT_EQ(Files::readOutsideEnds(root / name, 4, 4), std::nullopt) << name;

  // On an open file the reads leave its offset alone.
  const int fd = ::open((root / "f").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The offset is moved to 2 first, a place where neither a read from the start nor one from the
  // end would leave it, so a changed offset can't go unnoticed below.
  ASSERT_EQ(::lseek(fd, 2, SEEK_SET), 2);
  // Ten bytes are more than the 4 allowed whole, so the two windows of 2 apply: "01" and "89". The
  // first starts at byte 0 although the descriptor stands at 2.
  EXPECT_EQ(Files::readEnds(fd, 4, 2), (Files::FileEnds{10, "01", "89"}));
  EXPECT_EQ(Files::readWindow(fd, 8, 5), "89");
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 2);
  ::close(fd);
  EXPECT_EQ(Files::readEnds(-1, 4, 2), std::nullopt);
}

// ---- Folders ----------------------------------------------------------------

TEST(Folders, EnvironmentOverridesAndDefaults) {
  // The optional fields are the environment going in, where no value means the variable is unset
  // and an empty text means it is set to nothing. The plain strings are the folders that have to
  // come out.
  struct Case {
    std::string label;
    std::optional<std::string> xdg, state, policy, workspace;
    std::string applicationSupport, stateFolder, policyHome, workspaceFolder;
  };
  const std::vector<Case> cases = {
      {"unset", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/h/me/.local/share",
       "/h/me/.local/share/Vantrel", "/h/me/.vantrel", "/h/me/Vantrel"},
      {"empty counts as unset", "", "", "", "", "/h/me/.local/share", "/h/me/.local/share/Vantrel",
       "/h/me/.vantrel", "/h/me/Vantrel"},
      {"set", "/xdg", "/state", "/policy", "/work", "/xdg", "/state", "/policy", "/work"},
      {"xdg only", "/xdg", std::nullopt, "", std::nullopt, "/xdg", "/xdg/Vantrel", "/h/me/.vantrel",
       "/h/me/Vantrel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv home("HOME", "/h/me");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv state("VANTREL_STATE_HOME", c.state);
    ScopedEnv policy("VANTREL_POLICY_HOME", c.policy);
    ScopedEnv workspace("VANTREL_WORKSPACE", c.workspace);
    EXPECT_EQ(Folders::home(), fs::path("/h/me"));
    EXPECT_EQ(Folders::applicationSupport(), fs::path(c.applicationSupport));
    // This folder follows XDG_DATA_HOME alone. In the "set" row it is /xdg/Vantrel while the state
    // folder is /state, so the two may differ and can't be used for one another.
    EXPECT_EQ(Folders::appSupportFolder(), fs::path(c.applicationSupport) / "Vantrel");
    EXPECT_EQ(Folders::stateFolder(), fs::path(c.stateFolder));
    EXPECT_EQ(Folders::policyHome(), fs::path(c.policyHome));
    // The path is the same in every row, also where the policy home is moved to /policy: this
    // folder hangs on HOME and takes no part in that override.
    EXPECT_EQ(Folders::hookProgramFolder(), fs::path("/h/me/.vantrel/bin"));
    EXPECT_EQ(Folders::workspace(), fs::path(c.workspaceFolder));
    EXPECT_FALSE(Files::exists("/h/me")) << "nothing is created";
  }
}

TEST(Folders, HomeFallsBackToThePasswordDatabase) {
  ScopedEnv emptyHome("HOME", "");
  fs::path fromEmpty = Folders::home();
  // This second guard works on the same variable while the first is still active. They are undone
  // in reverse order, so HOME goes back to empty and then to the value it had before the test.
  ScopedEnv noHome("HOME", std::nullopt);
  // An unset HOME and an empty one must lead to the same folder. The actual path depends on the
  // account running the test, so beyond this only its being filled and absolute can be checked.
  EXPECT_EQ(Folders::home(), fromEmpty);
  EXPECT_FALSE(fromEmpty.empty());
  EXPECT_TRUE(fromEmpty.is_absolute()) << fromEmpty;
}

}  // namespace
}  // namespace vantrel
