#pragma once
// The online notes service's side of this system: the request body and its
// size limits, the reading of the service's HTTP reply, the transport errors
// that mean a request never left the Mac, the model family named on the notes
// page, and the lenient reading of the answer text into a draft that the
// notes ledger then grounds in the transcript (CloudNotesWritten.hpp).
//
// Sizes here are UTF-16 code units, the service's unit. Pure functions; the
// host app sends the request and passes the reply back.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Notes/MeetingDraft.hpp"
#include "VantrelCore/Notes/Records/CloudNotes.hpp"

namespace vantrel {

struct CloudNotes {
  // --- Request ---------------------------------------------------------------
  // The most UTF-16 units of instructions / of prompt that the service takes.
  static constexpr long long instructionsLimit = 10000;
  static constexpr long long promptLimit = CloudNotesRoute::promptLimit;
  // The `shape` that asks for notes by topic.
  static constexpr std::string_view topicsShape = "topics";

  // The text's length in UTF-16 code units.
  static long long size(std::string_view text);

  // {"instructions","prompt","shape" (only when given),"token"}: compact,
  // keys sorted, "/" written "\/", other characters as UTF-8. Nothing when
  // the writer fails.
  static std::optional<std::string> requestBody(std::string_view token, std::string_view instructions,
                                                std::string_view prompt, const std::optional<std::string>& shape);

  // --- Reply -----------------------------------------------------------------
  struct Reply {
    // The service wrote notes: its answer and the id of the model that wrote it.
    struct Notes {
      std::string text{};
      std::optional<std::string> model{};
      bool operator==(const Notes&) const = default;
    };
    // The service refused the credential.
    struct BadToken {
      bool operator==(const BadToken&) const = default;
    };
    // The service refused the request as too large.
    struct TooLarge {
      bool operator==(const TooLarge&) const = default;
    };
    // Any other failure, or an answer without usable notes.
    struct Unavailable {
      bool operator==(const Unavailable&) const = default;
    };
    // The request never left the Mac; the host app makes this case itself.
    struct Offline {
      bool operator==(const Offline&) const = default;
    };

    std::variant<Notes, BadToken, TooLarge, Unavailable, Offline> value;

    bool operator==(const Reply&) const = default;

    // 401 `BadToken`; 200 `Notes` when "notes" is a text (taken as it is) or
    // an object or list (written again as compact JSON), else `Unavailable`;
    // 413 `TooLarge`; anything else `Unavailable`. A body that is not a JSON
    // object reads as an empty one. Never fails.
    static Reply read(int status, std::string_view body);
    // "notes", "token refused", "too large", "unavailable" or "offline".
    std::string_view logName() const;
  };

  // The transport error codes that the host app maps its failures to, of
  // which exactly these five mean that a request never left the Mac.
  struct TransportCode {
    static constexpr int notConnectedToInternet = -1009;
    static constexpr int dataNotAllowed = -1020;
    static constexpr int internationalRoamingOff = -1018;
    static constexpr int cannotFindHost = -1003;
    static constexpr int dnsLookupFailed = -1006;
  };
  static bool neverLeft(int transportCode);

  // "Google's Gemini" for no id or one beginning "google/" or "gemini",
  // "OpenAI's GPT" for one beginning "openai/" or "gpt" (case ignored);
  // nothing for any other family.
  static std::optional<std::string> maker(const std::optional<std::string>& model);

  // --- The answer --------------------------------------------------------------
  // What the answer holds, as read, before the ledger checks it.
  struct Draft {
    struct Point {
      std::string text{};
      bool decision = false;
      std::vector<std::string> sources{};  // line ids as written
      bool operator==(const Point&) const = default;
    };

    struct Topic {
      std::string title{};
      std::string gist{};
      std::vector<Point> points{};
      bool operator==(const Topic&) const = default;
    };

    // A word the transcript may have heard wrong.
    struct Word {
      std::vector<std::string> heard{};  // the spellings heard in the transcript
      std::string best{};                // the likely right spelling
      std::vector<std::string> sources{};
      bool operator==(const Word&) const = default;
    };

    std::string summary{};
    MeetingDraft lines{};  // decisions, to-dos and open questions; no topics
    std::vector<MeetingDraft::Fact> keyPoints{};
    std::string title{};
    bool byTopic = false;  // the answer has a member "topics", whatever its value
    std::vector<Topic> topics{};
    std::vector<Word> words{};

    bool operator==(const Draft&) const = default;
  };

  // Items of the answer kept for the ledger, per shape.
  static constexpr int decisionLimit = 8;   // flat
  static constexpr int todoLimit = 15;      // flat
  static constexpr int questionLimit = 8;   // both
  static constexpr int keyPointLimit = 5;   // flat
  static constexpr int topicLimit = 10;     // by topic
  static constexpr int pointLimit = 6;      // by topic, per topic
  static constexpr int topicTodoLimit = 12; // by topic
  static constexpr int wordLimit = 5;       // by topic

  // The JSON object between the answer's first "{" and last "}", read
  // leniently: members of the wrong kind read as empty, elements of the wrong
  // kind are skipped. Nothing when there is no such object or it has none of
  // "summary", "decisions", "todos", "questions", "keyPoints", "key_points",
  // "topics" and "wordsToCheck". Never fails.
  static std::optional<Draft> parse(std::string_view answer);

  // The meeting's notes from a draft, grounded in the record's transcript
  // through the notes ledger, and the tally of drafted items kept and dropped.
  struct Written;
  static Written notes(const Draft& from, const MeetingRecord& record);
};

}  // namespace vantrel
