// The meetings folder at scale: the Calls tab listed over 2,000 meeting
// folders whose records are 300 KB each (the listing reads a few kilobytes of
// each record and decodes only the six it shows; decoding them all would take
// seconds), and the record and transcript page of a three-hour call saved.
//
// A record at the store's caps (BM_MeetingRecordAtCaps_*): the time and the
// peak memory that one load or one save adds, each in a child process of its
// own (its peak counted from the moment it starts the operation). The stored
// file is a spoken record as large as a save takes ("Spoken"), a record of
// the most tiny transcript lines ("TinyLines"), one whose one line fills the
// byte cap ("LongText"), a file of empty objects up to the byte cap
// ("TinyValues", the dearest value a parse keeps; the parse stops at the
// value cap) or one of exactly the most values with a text filling it to the
// byte cap ("MostValues"); the last two are no record and are set aside.
// "Save" is the first save in a process of that record (of the spoken one
// over a file that is no record), which reads the stored file whole once;
// "SaveAgain" the next one, over the file this process just wrote, which is
// not read again. The peak is that of a heap that gives nothing back, so it
// counts what the allocator could not reuse too. None may cost more than
// 200 MiB.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.hpp"
#include "BenchMemory.hpp"
#include "BenchOnce.hpp"
#include "VantrelCore/Meetings/Store/CallsCard.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"

namespace {

using namespace vantrel;
namespace fs = std::filesystem;

constexpr Date kFirstStart = 1735725600;  // 2025-01-01T10:00:00Z
constexpr int kFolders = 2000;
constexpr std::size_t kRecordBytes = 300 * 1024;

std::string sentence(std::mt19937& random) {
  static const std::vector<std::string> words{"plan", "ship", "budget", "design", "review", "launch", "team",
                                              "client", "report", "reunión", "the", "we", "and", "so", "roadmap"};
  std::string text;
  const std::size_t count = 4 + random() % 12;
  for (std::size_t i = 0; i < count; ++i) text += (i ? " " : "") + words[random() % words.size()];
  return text + ".";
}

// A call of `lines` lines per side over `seconds`.
MeetingRecord call(int lines, double seconds, Date start) {
  std::mt19937 random(11);
  MeetingRecord::Fields fields{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = start};
  fields.endedAt = start + seconds;
  fields.event = MeetingEvent{"Planning", start, {"Ana", "Bo", "Cy"}};
  const double step = seconds / lines;
  for (int i = 0; i < lines; ++i) {
    const double at = i * step;
    fields.segments.emplace_back(MeetingSpeaker::them, at, at + step * 0.45, sentence(random),
                                 static_cast<int>(1 + random() % 3));
    fields.segments.emplace_back(MeetingSpeaker::me, at + step * 0.5, at + step * 0.95, sentence(random));
  }
  fields.jots = {{60, "Send the deck"}, {1800, "Ask about Q3"}};
  fields.names = {MeetingVoiceName(1, "Ana", false, false)};
  return MeetingRecord(std::move(fields));
}

// A meetings folder of `kFolders` meetings, made once for the process.
class Workspace {
 public:
  Workspace() {
    const fs::path meetings = root_ / "Meetings";
    fs::create_directory(meetings);

    // One record of about 300 KB; each folder gets it with its own start and end.
    // The fewest lines per side that make a record of at least that size.
    int fewer = 1;
    int enough = 4096;
    while (enough - fewer > 1) {
      const int middle = (fewer + enough) / 2;
      (call(middle, 3600, kFirstStart).jsonFileText().size() >= kRecordBytes ? enough : fewer) = middle;
    }
    const std::string text = call(enough, 3600, kFirstStart).jsonFileText();
    const std::string page = "# Planning\n\n## To-dos\n- [ ] Send the deck \u2014 Ana \u00B7 1:00\n- [x] Book the room\n";
    const std::string startKey = "\"startedAt\" : \"";
    const std::string endKey = "\"endedAt\" : \"";
    for (int i = 0; i < kFolders; ++i) {
      const Date start = kFirstStart + i * 7200.0;
      std::string record = text;
      record.replace(record.find(startKey) + startKey.size(), 20, DateCoding::iso8601(start));
      record.replace(record.find(endKey) + endKey.size(), 20, DateCoding::iso8601(start + 3600));
      const fs::path folder = meetings / ("call " + std::to_string(i));
      fs::create_directory(folder);
      std::ofstream(folder / "meeting.json", std::ios::binary) << record;
      std::ofstream(folder / "Notes.md", std::ios::binary) << page;
    }
    recordBytes_ = text.size();
  }

  fs::path meetings() const { return root_ / "Meetings"; }
  fs::path root() const { return root_.path(); }
  std::size_t recordBytes() const { return recordBytes_; }

 private:
  bench::TemporaryFolder root_{"vantrel-bench-meetings"};
  std::size_t recordBytes_ = 0;
};

Workspace& workspace() {
  static Workspace shared;
  return shared;
}

void BM_CallsTabListing(benchmark::State& state) {
  Workspace& folder = workspace();
  const MeetingStore store(folder.meetings());
  const Calendar calendar{.locale = "en_US", .timeZone = "Europe/Madrid", .firstWeekday = 2};
  const Date now = kFirstStart + kFolders * 7200.0;
  const auto page = [&store](const fs::path& at) { return store.notesPage(at); };
  for (auto _ : state) {
    const auto rows = CallsCard::rows(store.latestCalls(CallsCard::limit), page);
    benchmark::DoNotOptimize(CallsCard::days(rows, now, calendar));
  }
  state.counters["folders"] = kFolders;
  state.counters["record KB"] = static_cast<double>(folder.recordBytes()) / 1024.0;
}
BENCHMARK(BM_CallsTabListing)->Unit(benchmark::kMillisecond);


void BM_SaveTranscriptThreeHours(benchmark::State& state) {
  const MeetingRecord record = call(2500, 3 * 3600, kFirstStart);
  const MeetingStore store(workspace().root() / "Saved");
  const fs::path folder = store.makeFolder(record, "UTC");
  for (auto _ : state) store.saveTranscript(record, folder, "UTC");
  state.counters["lines"] = static_cast<double>(record.segments().size());
}
BENCHMARK(BM_SaveTranscriptThreeHours)->Unit(benchmark::kMillisecond);

// --- A record at the caps ---------------------------------------------------------------

struct Spent {
  double seconds = 0;
  double peakMiB = 0;
  bool failed = false;
};

// `work` run in a child: its time and the memory it added at its peak.
// `before` runs first in the child and is not counted.
Spent inChildProcess(const std::function<void()>& before, const std::function<void()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) return {0, 0, true};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    Spent spent;
    try {
      before();
      // Every block from the heap, which is never given back: the resident
      // size after the work is at least its peak, also where the kernel's
      // high-water mark misses memory unmapped meanwhile.
      // The free memory the parent's heap held is given back first: pages
      // shared with it would count as resident already, and reusing them would
      // not raise the child's size.
      ::malloc_trim(0);
      ::mallopt(M_MMAP_MAX, 0);
      ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
      std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
      const long rss = bench::statusKilobytes("VmRSS");
      const auto start = std::chrono::steady_clock::now();
      work();
      spent.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const long peak = std::max(bench::statusKilobytes("VmHWM"), bench::statusKilobytes("VmRSS"));
      spent.peakMiB = static_cast<double>(peak - rss) / 1024.0;
    } catch (const std::exception&) {
      spent.failed = true;
    }
    const bool sent = ::write(channel[1], &spent, sizeof spent) == sizeof spent;
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  Spent spent{0, 0, true};
  if (::read(channel[0], &spent, sizeof spent) != sizeof spent) spent = {0, 0, true};
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return spent;
}

// The values of a record's file as a load counts them.
std::size_t valuesOf(const JsonValue& value) {
  std::size_t count = 1;
  if (value.is_structured()) {
    for (const auto& inner : value) count += valuesOf(inner);
  }
  return count;
}

// The record of `lines` lines a side, each line a spoken sentence or "ok".
MeetingRecord recordOf(std::size_t lines, bool tiny) {
  if (!tiny) return call(static_cast<int>(lines), double(lines) * 5, kFirstStart);
  MeetingRecord::Fields fields{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kFirstStart};
  fields.endedAt = kFirstStart + double(lines);
  for (std::size_t i = 0; i < lines; ++i) {
    fields.segments.emplace_back(MeetingSpeaker::them, double(i), double(i) + 0.4, "ok");
    fields.segments.emplace_back(MeetingSpeaker::me, double(i) + 0.5, double(i) + 0.9, "ok");
  }
  return MeetingRecord(std::move(fields));
}

// The largest record of that kind that a save takes: sized from a sample,
// then a few lines fewer until it is within both caps.
MeetingRecord recordAtCaps(bool tiny) {
  const MeetingRecord sample = recordOf(1000, tiny);
  const JsonValue json = sample.toJson();
  const double bytesPerLine = double(sample.jsonFileText().size()) / 1000;
  const double valuesPerLine = double(valuesOf(json)) / 1000;
  auto lines = static_cast<std::size_t>(std::min(double(MeetingStore::recordByteCap) / bytesPerLine,
                                                 double(MeetingStore::recordValueCap) / valuesPerLine));
  for (;; lines -= lines / 500 + 1) {
    MeetingRecord record = recordOf(lines, tiny);
    const JsonValue full = record.toJson();
    if (valuesOf(full) <= MeetingStore::recordValueCap &&
        Json::write(full, JsonWriteOptions{.pretty = true}).size() <= MeetingStore::recordByteCap) {
      return record;
    }
  }
}

enum class Stored { spoken, tinyLines, longText, tinyValues, mostValues };

// A record whose one line is a text as long as the byte cap leaves room for.
MeetingRecord longTextAtCaps() {
  MeetingRecord record = recordOf(1, true);
  const std::size_t around = record.jsonFileText().size() + 64;
  record.replaceSegments(
      {MeetingSegment(MeetingSpeaker::them, 1, 2, std::string(MeetingStore::recordByteCap - around, 'a'))});
  return record;
}

// The record a save of that kind writes: the stored one when it is a record,
// else the spoken one.
MeetingRecord recordFor(Stored stored) {
  switch (stored) {
    case Stored::tinyLines: return recordAtCaps(true);
    case Stored::longText: return longTextAtCaps();
    default: return recordAtCaps(false);
  }
}

// The bytes of a stored file of that kind.
std::string storedText(Stored stored) {
  switch (stored) {
    case Stored::spoken:
    case Stored::tinyLines:
    case Stored::longText: return recordFor(stored).jsonFileText();
    case Stored::tinyValues:
    case Stored::mostValues: {
      const std::size_t size = MeetingStore::recordByteCap;
      std::string text = "[";
      text.reserve(size);
      const std::size_t values = stored == Stored::tinyValues ? size : MeetingStore::recordValueCap;
      for (std::size_t i = 1; i + 1 < values && text.size() + 6 < size; ++i) text += "{},";
      text += '"';
      text.append(size - text.size() - 2, 'a');
      text += "\"]";
      return text;
    }
  }
  return {};
}

enum class Operation { load, save, saveAgain };

void BM_MeetingRecordAtCaps(benchmark::State& state, Stored stored, Operation operation) {
  const bench::TemporaryFolder root("vantrel-bench-caps");
  const MeetingStore store(root.path());
  const MeetingRecord record = recordFor(stored);
  const fs::path folder = store.makeFolder(record, "UTC");
  const std::string text = storedText(stored);
  double peak = 0;
  bool failed = false;
  for (auto _ : state) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    std::ofstream(folder / "meeting.json", std::ios::binary) << text;
    const Spent spent = inChildProcess(
        [&] {
          if (operation == Operation::saveAgain) store.saveTranscript(record, folder, "UTC");
        },
        [&] {
          if (operation == Operation::load) {
            benchmark::DoNotOptimize(store.loadRecord(folder));
          } else {
            store.saveTranscript(record, folder, "UTC");
          }
        });
    state.SetIterationTime(spent.seconds);
    peak = std::max(peak, spent.peakMiB);
    failed = failed || spent.failed;
  }
  if (failed) state.SkipWithError("the operation failed");
  state.counters["peak_MiB"] = peak;
  state.counters["file_MB"] = double(text.size()) / 1e6;
}

const bool atCapsRegistered = [] {
  const std::pair<const char*, Stored> files[] = {{"Spoken", Stored::spoken},
                                                  {"TinyLines", Stored::tinyLines},
                                                  {"LongText", Stored::longText},
                                                  {"TinyValues", Stored::tinyValues},
                                                  {"MostValues", Stored::mostValues}};
  const std::pair<const char*, Operation> operations[] = {
      {"Load", Operation::load}, {"Save", Operation::save}, {"SaveAgain", Operation::saveAgain}};
  for (const auto& [operationName, operation] : operations) {
    for (const auto& [fileName, stored] : files) {
      if (operation == Operation::saveAgain && stored != Stored::spoken) continue;
      benchmark::RegisterBenchmark(
          ("BM_MeetingRecordAtCaps_" + std::string(operationName) + "_" + fileName).c_str(),
          [stored = stored, operation = operation](benchmark::State& state) {
            BM_MeetingRecordAtCaps(state, stored, operation);
          })
          ->UseManualTime()
          ->Iterations(bench::iterations(2))
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
