/*
 * Times JSON work at three levels: writing and parsing a whole document, turning a meeting record
 * to file text and back, and coding transcript lines by hand and by table. The writers run beside
 * nlohmann's dump() on the same documents, so their results are to be read in pairs. The two large
 * documents are built once, on first use, and shared; every benchmark fetches or builds its input
 * before its timed loop. All the data is computed from loop counters, so repeated runs measure the
 * same bytes.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"

namespace vantrel {
namespace {

// About 1 MB of records shaped like the stores: strings with paths and
// non-ASCII text, integers, millisecond dates with fractions, nested cases.
const JsonValue& record() {
  static const JsonValue document = [] {
    JsonValue sessions = JsonValue::array();
    for (int i = 0; i < 2200; ++i) {
      JsonValue events = JsonValue::array();
      for (int k = 0; k < 3; ++k) {
        // The factor 10 leaves room for the three events of a session, so no two share a number:
        // session 2, event 1 gets 1700000000021. A braced list whose entries are all pairs led by
        // a string becomes an object, so "kind" holds {"activity": {"_0": ...}}.
        events.push_back(JsonValue{{"seq", 1700000000000LL + i * 10 + k},
                                   {"kind", {{"activity", {{"_0", "Edited src/main.cpp \u00b7 line " + std::to_string(k)}}}}}});
      }
      // Adding i to a twelve-digit base keeps the id's last group at twelve digits up to i = 2199.
      // The numbers come in three forms: "lastActivity" is a double ending in .25, "started" a
      // double with a whole value, and "count" an integer.
      sessions.push_back(JsonValue{
          {"id", "E621E1F8-C36C-495A-93FC-" + std::to_string(100000000000 + i)},
          {"agent", "claude-code"},
          {"cwd", "/home/dev/projects/vantrel/module-" + std::to_string(i)},
          {"title", "Fix the caf\u00e9 parser \U0001F600 \"quoted\" #" + std::to_string(i)},
          {"lastActivity", 1700000000000.25 + i},
          {"started", 1700000000000.0 + i * 1000.0},
          {"pending", JsonValue::array()},
          {"terminal", {{"tty", "/dev/ttys00" + std::to_string(i % 10)}, {"app", "Terminal"}}},
          {"explicitTitle", i % 2 == 0},
          {"count", i},
          {"events", events},
      });
    }
    return JsonValue{{"version", 1}, {"sessions", sessions}};
  }();
  return document;
}

void BM_JsonWriteCompact(benchmark::State& state) {
  const JsonValue& doc = record();
  // Overwritten on every pass with the same size, so the last value times the iterations is the
  // total output. The rate counts each writer's own bytes; "output_bytes" shows whether the two
  // compact writers differ in length, which would make their rates hard to compare.
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = Json::write(doc);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonWriteCompact)->Unit(benchmark::kMillisecond);

void BM_NlohmannDumpCompact(benchmark::State& state) {
  const JsonValue& doc = record();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = doc.dump();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NlohmannDumpCompact)->Unit(benchmark::kMillisecond);

// Declared ahead of its definition because the registrations below name it as a template argument.
const JsonValue& registryDocument();

// Pretty, as the stores write: the records above, and the session registry's
// document below.
template <const JsonValue& (*Document)()>
void BM_JsonWritePretty(benchmark::State& state) {
  const JsonValue& doc = Document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = Json::write(doc, {.pretty = true});
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
// One template serves both documents, so each instantiation is given a plain name of its own to be
// told apart in the results.
BENCHMARK(BM_JsonWritePretty<record>)->Name("BM_JsonWritePretty")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWritePretty<registryDocument>)->Name("BM_JsonWriteRegistry")->Unit(benchmark::kMillisecond);

template <const JsonValue& (*Document)()>
void BM_NlohmannDumpPretty(benchmark::State& state) {
  const JsonValue& doc = Document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // An indent of 2 turns on dump()'s line breaks; without an argument, as in the compact
    // benchmark, it writes a single line.
    std::string out = doc.dump(2);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_NlohmannDumpPretty<record>)->Name("BM_NlohmannDumpPretty")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpPretty<registryDocument>)
    ->Name("BM_NlohmannDumpRegistry")
    ->Unit(benchmark::kMillisecond);

// --- The session registry's document -------------------------------------------

// The state the registry saves when agents wait on large edits: 5 sessions,
// each with 11 queued requests whose diffs are 200 KB of code (quotes,
// slashes, a non-ASCII letter, a line break per line): about 11 MB, written
// pretty as the registry writes it, beside nlohmann's dump of the same
// document.
const JsonValue& registryDocument() {
  static const JsonValue document = [] {
    std::string diff;
    diff.reserve(200 * 1024);
    while (diff.size() < 200 * 1024) diff += "    let value = compute(\"/path/to/thing\", 42) // \u00e9\n";
    // The loop overshoots to whole lines, and this trims it to 204,800 bytes. A line is 52 bytes
    // and 204,800 = 3,938 * 52 + 24, so the cut falls just after "compute(". If the line's text
    // changes, check this again: a cut between the two bytes of the accented letter leaves invalid
    // UTF-8, on which dump() throws.
    diff.resize(200 * 1024);
    // Filled through apply(), one event per request, so the document has the shape that the
    // session code itself produces.
    SessionState state;
    for (int n = 0; n < 5; ++n) {
      const std::string id = "session-" + std::to_string(n);
      for (int r = 0; r < 11; ++r) {
        PermissionRequest request;
        request.id = id + "-r" + std::to_string(r);
        request.toolName = "Edit";
        request.summary = "Edit Sources/App/Feature.swift";
        request.activity = "Editing Sources/App/Feature.swift";
        request.target = "/Users/me/code/app/Sources/App/Feature.swift";
        // Assigned, not moved, because all 55 requests need the same text; the request itself is
        // moved into its event below.
        request.diff = diff;
        request.createdAt = 1'700'000'000;
        AgentEvent e;
        e.sessionID = id;
        e.agent = AgentKind::claudeCode;
        // Runs from 1 to 11 within a session and starts again at 1 for the next, with the
        // timestamp rising by one second beside it.
        e.sequence = static_cast<std::uint64_t>(r + 1);
        e.timestamp = 1'700'000'000 + r;
        e.kind = AgentEvent::PermissionRequested{std::move(request)};
        state.apply(e);
      }
    }
    return state.toJson();
  }();
  return document;
}

// Parses the compact form, and the rate counts input bytes. Each parsed document is destroyed at
// the end of its pass, so freeing the tree is part of the time.
void BM_JsonParse(benchmark::State& state) {
  const std::string text = Json::write(record());
  for (auto _ : state) {
    JsonValue doc = Json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

// --- A meeting record through the field tables --------------------------------

// A two-hour call: 2,400 transcript lines of both sides, jots, marks, pauses,
// names, an event and a notes writer.
MeetingRecord twoHourCall() {
  MeetingRecord::Fields fields{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = 1767323045};
  fields.event = MeetingEvent{"Q3 / Q4 planning", 1767323045, {"Ana Ruiz", "Bo Chen"}};
  for (int i = 0; i < 2400; ++i) {
    // One line every 3 seconds: the last starts at 2399 * 3 = 7197, just short of two hours. Lines
    // end at most 2.75 seconds after their slot begins, so they never overlap.
    const double at = i * 3.0;
    const std::string text = "Line " + std::to_string(i) + ": the se\u00f1al budget for Q3/Q4 is \"ready\", ship it?";
    if (i % 2 == 0) {
      // On the even lines the last argument cycles 1, 3, 2 (i = 0, 2, 4). The odd lines leave it
      // out, so the coders below meet segments made both with and without it.
      fields.segments.emplace_back(MeetingSpeaker::them, at, at + 2.75, text, 1 + i % 3);
    } else {
      fields.segments.emplace_back(MeetingSpeaker::me, at + 0.25, at + 2.5, text);
    }
  }
  for (int i = 0; i < 40; ++i) {
    // The last jot falls at 39 * 180 = 7020 and the last mark at 7050.5, both inside the call.
    fields.jots.push_back({i * 180.0, "Send the deck to Ana"});
    fields.marks.push_back(i * 180.0 + 30.5);
  }
  fields.pauses = {MeetingPause(600, 660), MeetingPause(3000, 3120)};
  fields.names = {MeetingVoiceName(1, "Ana Ruiz", false, false), MeetingVoiceName(2, "Bo Chen", false, false)};
  fields.notesWriter = MeetingNotesWriter::online("gpt-notes-2", 1767330300);
  fields.topic = "Q3 planning";
  return MeetingRecord(std::move(fields));
}

void BM_MeetingRecordToFileText(benchmark::State& state) {
  const MeetingRecord record = twoHourCall();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = record.jsonFileText();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MeetingRecordToFileText)->Unit(benchmark::kMillisecond);

void BM_MeetingRecordFromFileText(benchmark::State& state) {
  // The text comes from the record's own writer, so reading is timed on exactly the form that
  // writing produces.
  const std::string text = twoHourCall().jsonFileText();
  for (auto _ : state) {
    MeetingRecord record = MeetingRecord::fromJsonFileText(text);
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MeetingRecordFromFileText)->Unit(benchmark::kMillisecond);

// The transcript lines (most of a meeting record) coded as they were before
// the field tables, field by field, beside the table-made coding of the same
// lines: the tables are to cost nothing over hand-written code.
JsonValue segmentsByHand(const std::vector<MeetingSegment>& segments) {
  JsonValue array = JsonValue::array();
  for (const MeetingSegment& segment : segments) {
    JsonValue json = JsonValue::object();
    json["speaker"] = std::string(rawValue(segment.speaker));
    json["start"] = segment.start;
    json["end"] = segment.end;
    json["text"] = segment.text;
    Json::putOpt(json, "person", segment.person);
    array.push_back(std::move(json));
  }
  return array;
}

std::vector<MeetingSegment> segmentsFromJsonByHand(const JsonValue& array) {
  std::vector<MeetingSegment> out;
  // Room for the whole array is reserved first, here and in the table version, so growth of the
  // vector does not blur the comparison.
  out.reserve(Json::requireArray(array, "segments").size());
  for (const JsonValue& element : array) {
    const JsonValue& object = Json::requireObject(element, "segment");
    MeetingSegment segment;
    const std::string raw = Json::string(object, "speaker");
    const auto speaker = meetingSpeakerFrom(raw);
    // One unknown speaker ends the decoding of the whole array. The benchmark's input does not get
    // here, as its speakers were written with rawValue().
    if (!speaker) throw DecodingError("Cannot initialize MeetingSpeaker from invalid String value " + raw);
    segment.speaker = *speaker;
    segment.start = Json::number(object, "start");
    segment.end = Json::number(object, "end");
    segment.text = Json::string(object, "text");
    segment.person = Json::optInt32(object, "person");
    out.push_back(std::move(segment));
  }
  return out;
}

// Builds the array just as segmentsByHand does, so the difference between the two is the cost of
// coding a single segment.
JsonValue segmentsByTable(const std::vector<MeetingSegment>& segments) {
  JsonValue array = JsonValue::array();
  for (const MeetingSegment& segment : segments) array.push_back(segment.toJson());
  return array;
}

std::vector<MeetingSegment> segmentsFromJsonByTable(const JsonValue& array) {
  std::vector<MeetingSegment> out;
  out.reserve(Json::requireArray(array, "segments").size());
  for (const JsonValue& element : array) out.push_back(MeetingSegment::fromJson(element));
  return out;
}

template <JsonValue (*Encode)(const std::vector<MeetingSegment>&)>
void BM_SegmentsToJson(benchmark::State& state) {
  // Made anew for each variant, yet with identical lines, since twoHourCall() has no random part.
  const MeetingRecord record = twoHourCall();
  for (auto _ : state) {
    JsonValue json = Encode(record.segments());
    benchmark::DoNotOptimize(json);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(record.segments().size()));
}
// The shared prefix lets one benchmark filter pick both variants.
BENCHMARK(BM_SegmentsToJson<segmentsByHand>)->Name("BM_SegmentsToJson/byHand")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentsToJson<segmentsByTable>)->Name("BM_SegmentsToJson/byTable")->Unit(benchmark::kMicrosecond);

template <std::vector<MeetingSegment> (*Decode)(const JsonValue&)>
void BM_SegmentsFromJson(benchmark::State& state) {
  const MeetingRecord record = twoHourCall();
  // Both decoders get JSON made by the hand-written encoder. The table decoder must therefore
  // accept that form as well: a key renamed on one side only would break this benchmark.
  const JsonValue json = segmentsByHand(record.segments());
  for (auto _ : state) {
    std::vector<MeetingSegment> segments = Decode(json);
    benchmark::DoNotOptimize(segments);
  }
  // Counted in segments, 2,400 a pass, since this step works on JSON values and has no text whose
  // bytes could be counted.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(record.segments().size()));
}
BENCHMARK(BM_SegmentsFromJson<segmentsFromJsonByHand>)
    ->Name("BM_SegmentsFromJson/byHand")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentsFromJson<segmentsFromJsonByTable>)
    ->Name("BM_SegmentsFromJson/byTable")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantrel
