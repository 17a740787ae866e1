#pragma once
// The online notes writer's answer as read, before the ledger checks it: the
// flat items (through `MeetingDraft`), key points, topics with their points,
// and words to check. Plain values compared field by field.
#include <string>
#include <vector>

#include "VantrelCore/Notes/MeetingDraft.hpp"

namespace vantrel {

struct CloudNotes {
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
    bool byTopic = false;  // the answer came in the shape by topic
    std::vector<Topic> topics{};
    std::vector<Word> words{};

    bool operator==(const Draft&) const = default;
  };
};

}  // namespace vantrel
