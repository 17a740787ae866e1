// The meetings folder at scale: the Calls tab listed over 2,000 meeting
// folders whose records are 300 KB each (the listing reads a few kilobytes of
// each record and decodes only the six it shows; decoding them all would take
// seconds), and the record and transcript page of a three-hour call saved.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.hpp"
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

}  // namespace
