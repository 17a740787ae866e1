#pragma once
// The notes of one call or in-person meeting: title, summary, to-dos,
// decisions, open questions, key points, topics, words to check and the
// stretches no notes were written for.
//
// Every writer hands its raw, model-written parts to the one initialiser,
// which cleans and tidies them, so readers can rely on a clean record
// whichever writer built it. The record has no JSON form: it is stored as the
// Markdown notes page. A plain value.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vantrel {

struct MeetingNotes {
  // A to-do, decision, open question or key point.
  struct Item {
    std::string text{};
    std::optional<std::string> owner{};    // who it belongs to (a to-do's owner)
    std::vector<int> sources{};            // the transcript turns it rests on
    std::optional<double> at{};            // seconds from the start where it was said
    std::optional<std::string> context{};  // a short aside that goes with it
    bool operator==(const Item&) const = default;
  };

  // A point of a topic.
  struct Point {
    std::string text{};
    bool decided = false;  // the point is a decision
    std::vector<int> sources{};
    std::optional<double> at{};
    bool operator==(const Point&) const = default;
  };

  struct Topic {
    std::string title{};
    std::string gist{};  // one line on what the topic was about
    std::vector<Point> points{};
    std::optional<double> at{};

    // Without `at`, the topic takes the earliest `at` of its points.
    Topic(std::string title, std::string gist, std::vector<Point> points, std::optional<double> at);
    bool operator==(const Topic&) const = default;
  };

  // A word to check: the written form the notes believe right and the forms
  // the transcript heard.
  struct Word {
    std::string best{};
    std::vector<std::string> heard{};
    std::vector<int> sources{};
    std::optional<double> at{};
    bool operator==(const Word&) const = default;
  };

  // A stretch of the call (seconds from the start) no notes were written for.
  struct Stretch {
    double start = 0;
    double end = 0;

    // Stores the smaller end as `start`.
    Stretch(double start, double end);
    bool operator==(const Stretch&) const = default;

    // Sorted by start (stable), and every stretch that starts at most 1 second
    // after the end of the one before joined to it.
    static std::vector<Stretch> merged(const std::vector<Stretch>& stretches);

    // The sentence's fixed pieces: what comes before the start's clock text,
    // between the two clock texts and after the end's. The page reader reads
    // the sentence back with these, and the shown sentence's key is made of
    // them, so the three cannot drift apart.
    static constexpr std::string_view sentenceStart = "Couldn't write notes for ";
    static constexpr std::string_view sentenceJoin = "\u2013";
    static constexpr std::string_view sentenceEnd = ". The transcript has it all.";

    // "Couldn't write notes for 4:05–1:02:03. The transcript has it all.",
    // with the meeting clock (whole seconds; minutes and seconds below an
    // hour, hours, minutes and seconds from one on).
    std::string sentence() const;
    // The same sentence with another clock text.
    std::string sentence(const std::function<std::string(double)>& clock) const;
  };

  // The longest title, in characters.
  static constexpr int titleLimit = 60;
  // The fewest transcript words for which notes are written.
  static constexpr int minimumWords = 20;
  // The summary that stands for a call on which too little was said.
  static constexpr const char* tooLittle = "Too little was said on this call for notes.";
  // Label words a model may put before a title and a colon (lower case).
  static const std::unordered_set<std::string>& titleLabels();
  // Titles that say nothing (lower case).
  static const std::unordered_set<std::string>& titlePlaceholders();

  std::string summary{};
  std::vector<Item> todos{};
  std::vector<Item> decisions{};
  std::vector<Item> questions{};
  std::vector<Item> keyPoints{};
  std::vector<Topic> topics{};
  std::vector<Word> words{};
  std::vector<Stretch> unwritten{};

  // The one initialiser: the title cleaned; topics, words and items cleaned
  // and without empty or repeated entries (a kept to-do without an owner
  // takes the owner of a later repeat); decisions that repeat a to-do, and key
  // points that repeat a to-do, a decision or a question, dropped; the summary
  // on one line; the unwritten stretches merged. Never fails.
  MeetingNotes(std::string summary, std::vector<Item> todos, std::vector<Item> decisions, std::vector<Item> questions,
               std::vector<Item> keyPoints, std::vector<Stretch> unwritten, std::optional<std::string> title,
               std::vector<Topic> topics, std::vector<Word> words);

  // Always clean: the setter stores the cleaned form. The other fields store
  // what is assigned, untidied.
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(const std::optional<std::string>& title) { title_ = cleanedTitle(title); }

  // A proposed title in its clean form: the first non-empty line, cleaned,
  // without a leading label ("Title:", "Título:", ...), trailing quote marks,
  // asterisks, underscores and full stops, leading quote marks, asterisks and
  // underscores, cut to `titleLimit` characters at a space. Nothing when
  // nothing is left or the title is a placeholder ("Meeting", "Untitled",
  // "Sin título", ...). The meeting record cleans its topic with it too.
  static std::optional<std::string> cleanedTitle(const std::optional<std::string>& title);

  // No summary, to-dos, decisions, questions, key points or topics (the title,
  // words and unwritten stretches are not looked at).
  bool isEmpty() const;

  bool operator==(const MeetingNotes&) const = default;

 private:
  std::optional<std::string> title_{};
};

}  // namespace vantrel
