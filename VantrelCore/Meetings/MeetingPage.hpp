#pragma once
// Reads a meeting's notes page ("Notes.md") back: blocks with the page lines
// they came from, their sections, the closing part under the first rule, the
// blocks the user changed against the notes as first written, the sections
// and cards of the notes view, and the shapes inside one line (to-do boxes,
// owners and times, decided points, numbered topics, words to check, open
// questions). Pure functions over strings; nothing fails.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel::MeetingPage {

inline constexpr const char* heardAs = "heard as";
inline constexpr const char* decidedMark = "\u2713 ";
// What comes before a list item's owner (or a question's context) and
// before its time: the page writer's separators.
inline constexpr std::string_view ownerMark = " \u2014 ";
inline constexpr std::string_view timeMark = " \u00B7 ";

// A half-open range of zero-based page line indexes.
struct LineRange {
  long long lower = 0;
  long long upper = 0;
  bool empty() const { return upper <= lower; }
  long long count() const { return upper > lower ? upper - lower : 0; }
  bool operator==(const LineRange&) const = default;
};

struct Heading {
  std::string text;
  int level = 1;  // 1 to 6
  bool operator==(const Heading&) const = default;
};
struct Paragraph {
  std::string text;  // its trimmed lines joined by spaces
  bool operator==(const Paragraph&) const = default;
};
struct Item {
  std::string text;
  std::optional<bool> checked;       // absent without a to-do box
  std::optional<std::string> owner;  // only for a boxed item
  std::optional<double> at;          // seconds from the start of the call
  bool operator==(const Item&) const = default;
};
// A stretch of the call without notes.
struct Unwritten {
  double from = 0;
  double to = 0;
  bool operator==(const Unwritten&) const = default;
};
struct Rule {
  bool operator==(const Rule&) const = default;
};

struct Block {
  std::variant<Heading, Paragraph, Item, Unwritten, Rule> value;
  bool operator==(const Block&) const = default;

  const Heading* heading() const { return std::get_if<Heading>(&value); }
  const Paragraph* paragraph() const { return std::get_if<Paragraph>(&value); }
  const Item* item() const { return std::get_if<Item>(&value); }
  bool isRule() const { return std::holds_alternative<Rule>(value); }
};

struct Sourced {
  Block block;
  LineRange lines;
  bool operator==(const Sourced&) const = default;
};

struct Placed {
  Block block;
  std::optional<std::string> section;  // the nearest heading at or above it
  bool closing = false;                // at or after the body's first rule
  std::optional<LineRange> lines;
  bool changed = false;  // a line of it is not in the notes as first written

  Placed() = default;
  Placed(Block block, std::optional<std::string> section, bool closing, std::optional<LineRange> lines, bool changed)
      : block(std::move(block)), section(std::move(section)), closing(closing), lines(lines), changed(changed) {}
  bool operator==(const Placed&) const = default;

  // A line of the user's own notes: under "Your notes", not closing, no heading.
  bool isYours() const;
};

struct Section {
  std::optional<std::string> heading;  // absent before the first heading
  std::vector<Placed> lines;           // the heading itself not among them
  int level = 0;
  std::optional<long long> headingLine;

  Section() = default;
  // An absent level is 2 under a heading, 0 without one.
  Section(std::optional<std::string> heading, std::vector<Placed> lines, std::optional<int> level = std::nullopt,
          std::optional<long long> headingLine = std::nullopt);
  bool operator==(const Section&) const = default;
};

struct SectionCard {
  Section section;
  bool operator==(const SectionCard&) const = default;
};
// The "Topics" section with the numbered topic sections under it.
struct TopicsCard {
  Section heading;
  std::vector<Section> topics;
  bool operator==(const TopicsCard&) const = default;
};
struct Card {
  std::variant<SectionCard, TopicsCard> value;
  bool operator==(const Card&) const = default;
};

struct Sections {
  std::vector<Section> sections;
  std::vector<Placed> closing;
  bool operator==(const Sections&) const = default;
};

struct Point {
  bool decided = false;
  std::optional<std::string> lead;
  std::string rest;
  bool operator==(const Point&) const = default;
};
struct Topic {
  long long number = 0;
  std::string title;
  std::optional<double> at;
  bool operator==(const Topic&) const = default;
};
struct Word {
  std::string best;
  std::vector<std::string> heard;
  bool operator==(const Word&) const = default;
};
struct Question {
  std::string text;
  std::optional<std::string> context;
  bool operator==(const Question&) const = default;
};

// One page line and the newline character that ended it (empty for the last).
struct Line {
  std::string text;
  std::string end;
  bool operator==(const Line&) const = default;
};
std::vector<Line> linesWithEnds(std::string_view page);

// The text starts with `prefix` as whole characters: nothing (such as a
// combining mark) joins the prefix's last character to what follows.
bool startsWithCharacters(std::string_view text, std::string_view prefix);

// The page split at every newline character (U+000A-U+000D, U+0085, U+2028,
// U+2029); each ends one line, so "\r\n" leaves an empty line between.
std::vector<std::string> lines(std::string_view page);

std::vector<Sourced> sourced(std::string_view page);
std::vector<Block> blocks(std::string_view page);
// Without the title (a first level-1 heading) and the header paragraph.
std::vector<Sourced> sourcedBody(std::string_view page, std::string_view header);
std::vector<Block> body(std::string_view page, std::string_view header);
std::vector<Placed> placed(std::string_view page, std::string_view header, const std::optional<std::string>& written);
std::vector<Placed> placed(const std::vector<Block>& blocks);
Sections sections(const std::vector<Placed>& placed);
std::vector<Card> cards(const std::vector<Section>& sections);

std::optional<Heading> heading(std::string_view line);
// A list item: its box, its time after the last " · " when that reads as a
// time, and for a boxed item its owner after the last " — " (with a time or
// without, as the page writer writes it).
std::optional<Item> item(std::string_view line);
std::optional<double> seconds(std::string_view time);
// A "Couldn't write notes for 12:30–15:00. The transcript has it all." line.
std::optional<Unwritten> stretch(std::string_view line);
Point point(std::string_view text);
std::optional<Topic> topic(std::string_view heading);
std::optional<Word> word(std::string_view text);
Question question(std::string_view text);
// "Lead: rest" as "**Lead:** rest" when the lead is short.
std::string bolded(std::string_view text);

// The to-do box of one raw page line, the one place that finds it for both
// ticking paths (the notes view's toggle and the widget's ticks): after the
// spaces and tabs that indent the line, "-", "*" or "•", one space, then
// "[ ] ", "[x] " or "[X] ". Bytes are compared: unlike `item`, no other white
// space is trimmed and a combining mark after the box does not matter.
struct TaskBox {
  std::size_t at = 0;  // byte offset of "[" in the line; the box is three bytes
  bool ticked = false;
  bool operator==(const TaskBox&) const = default;
};
std::optional<TaskBox> taskBox(std::string_view line);
// `line` with `box` (found in it by `taskBox`) written "[x]" or "[ ]"; every
// other byte stays.
std::string settingBox(std::string_view line, const TaskBox& box, bool ticked);

}  // namespace vantrel::MeetingPage
