/*
 * The wording shown for a tool call is checked at four moments: when permission is asked, while it
 * runs, once it has finished and when it was refused. Table rows pass through expectPhrases, which
 * collects all four texts and compares them one by one. One table covers tools with wording of
 * their own, and another covers names whose wording has to be worked out from their parts. The
 * remaining tests deal with readable names, raw names inside longer text, and the shortening of
 * long values.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Agents/ToolPhrase.hpp"
#include "support/FileHelpers.hpp"

namespace vantrel {
namespace {

using ToolPhrase::Moment;

// Rows fill this by position, in the order asking, running, finished, refused. All four are
// strings, so two swapped texts would still compile.
struct Phrases {
  std::string asking, running, finished, refused;
};

Phrases phrases(std::string_view tool, const JsonValue& input) {
  return {ToolPhrase::phrase(tool, input, Moment::asking), ToolPhrase::phrase(tool, input, Moment::running),
          ToolPhrase::phrase(tool, input, Moment::finished), ToolPhrase::phrase(tool, input, Moment::refused)};
}

// Each moment has its own check that does not stop the test, so one run reports every wrong text
// of a row along with the row's name and moment.
void expectPhrases(std::string_view tool, const JsonValue& input, const Phrases& expected, const std::string& name) {
  const Phrases got = phrases(tool, input);
  EXPECT_EQ(got.asking, expected.asking) << name << " asking";
  EXPECT_EQ(got.running, expected.running) << name << " running";
  EXPECT_EQ(got.finished, expected.finished) << name << " finished";
  EXPECT_EQ(got.refused, expected.refused) << name << " refused";
}

// Only the tool_input member of the recorded payload is handed on, which is the part that table
// rows write out by hand.
JsonValue toolInput(const std::string& fixture) {
  return Json::parse(testing::readFixture("claude-code/" + fixture)).at("tool_input");
}

// The tables of built-in and generic tools share this type. A nullptr input becomes JSON null,
// which stands for a call without any input.
struct Case {
  std::string name;
  std::string tool;
  JsonValue input;
  Phrases expected;
};

// Paths are cut to their last part: "/x/docs/" gives "docs" in spite of the trailing slash, and
// "/" stays as it is because nothing else would be left. A path that is missing, blank or not text
// falls back to general words such as "a file". Runs of white space inside a name shrink to one
// blank.
TEST(ToolPhraseTest, BuiltInToolsAtEveryMoment) {
  // The first forty characters are all "a", so a single "b" in the result would show that the cut
  // came too late.
  const std::string command60 = std::string(40, 'a') + std::string(20, 'b');
  const std::vector<Case> cases = {
      {"Read", "Read", {{"file_path", "/x/Sources/main.swift"}},
       {"Read main.swift", "Reading main.swift", "Read main.swift", "Read main.swift"}},
      {"Read without a text path", "Read", {{"file_path", 5}}, {"Read a file", "Reading a file", "Read a file", "Read a file"}},
      {"Read without input", "Read", nullptr, {"Read a file", "Reading a file", "Read a file", "Read a file"}},
      {"Read of a blank path", "Read", {{"file_path", " \n "}},
       {"Read a file", "Reading a file", "Read a file", "Read a file"}},
      {"Read of a folder with a trailing slash", "Read", {{"file_path", "/x/docs/"}},
       {"Read docs", "Reading docs", "Read docs", "Read docs"}},
      {"Read of a spaced path", "Read", {{"file_path", "/x/My  Notes\n.md"}},
       {"Read My Notes .md", "Reading My Notes .md", "Read My Notes .md", "Read My Notes .md"}},
      {"NotebookRead", "NotebookRead", JsonValue::object(),
       {"Read a notebook", "Reading a notebook", "Read a notebook", "Read a notebook"}},
      {"Write", "Write", {{"file_path", "/x/notes.md"}},
       {"Edit notes.md", "Writing notes.md", "Wrote notes.md", "Write notes.md"}},
      {"Write without a path", "Write", JsonValue::object(), {"Edit file", "Writing file", "Wrote file", "Write file"}},
      {"Edit", "Edit", {{"file_path", 1}}, {"Edit file", "Editing file", "Edited file", "Edit file"}},
      {"MultiEdit", "MultiEdit", {{"file_path", "a.c"}}, {"Edit a.c", "Editing a.c", "Edited a.c", "Edit a.c"}},
      {"NotebookEdit", "NotebookEdit", {{"notebook_path", "/n/x.ipynb"}},
       {"Edit x.ipynb", "Editing x.ipynb", "Edited x.ipynb", "Edit x.ipynb"}},
      {"Glob", "Glob", {{"pattern", "**/*.swift"}},
       {"Look for files", "Looking for files", "Looked for files", "Look for files"}},
      {"Grep plain", "Grep", {{"pattern", "deadline"}},
       {"Search files for \u201Cdeadline\u201D", "Searching files for \u201Cdeadline\u201D",
        "Searched files for \u201Cdeadline\u201D", "Search files for \u201Cdeadline\u201D"}},
      {"Grep with syntax", "Grep", {{"pattern", "foo.*bar"}},
       {"Search files", "Searching files", "Searched files", "Search files"}},
      {"Grep too long", "Grep", {{"pattern", std::string(41, 'x')}},
       {"Search files", "Searching files", "Searched files", "Search files"}},
      {"LS", "LS", {{"path", "/x/src"}}, {"List src", "Listing src", "Listed src", "List src"}},
      {"LS root", "LS", {{"path", "/"}}, {"List /", "Listing /", "Listed /", "List /"}},
      {"LS without path", "LS", nullptr, {"List a folder", "Listing a folder", "Listed a folder", "List a folder"}},
      {"WebFetch", "WebFetch", {{"url", "https://www.example.com/docs?q=1"}},
       {"Read example.com", "Reading example.com", "Read example.com", "Read example.com"}},
      {"WebFetch with user and port", "WebFetch", {{"url", "http://me:pw@docs.rs:8080/x"}},
       {"Read docs.rs", "Reading docs.rs", "Read docs.rs", "Read docs.rs"}},
      {"WebFetch of no URL", "WebFetch", {{"url", "not a url"}},
       {"Read a web page", "Reading a web page", "Read a web page", "Read a web page"}},
      {"WebFetch without host", "WebFetch", {{"url", "file:///etc/hosts"}},
       {"Read a web page", "Reading a web page", "Read a web page", "Read a web page"}},
      {"WebSearch", "WebSearch", {{"query", "swift actors"}},
       {"Search the web for \u201Cswift actors\u201D", "Searching the web for \u201Cswift actors\u201D",
        "Searched the web for \u201Cswift actors\u201D", "Search the web for \u201Cswift actors\u201D"}},
      {"WebSearch without query", "WebSearch", nullptr,
       {"Search the web", "Searching the web", "Searched the web", "Search the web"}},
      {"TodoWrite", "TodoWrite", nullptr,
       {"Update the to-do list", "Updating the to-do list", "Updated the to-do list", "Update the to-do list"}},
      {"TodoRead", "TodoRead", nullptr,
       {"Check the to-do list", "Checking the to-do list", "Checked the to-do list", "Check the to-do list"}},
      {"Skill", "Skill", {{"skill", "plugin-name:pdf"}},
       {"Use the pdf skill", "Using the pdf skill", "Used the pdf skill", "Use the pdf skill"}},
      {"Skill of colons only", "Skill", {{"skill", "::"}},
       {"Use the :: skill", "Using the :: skill", "Used the :: skill", "Use the :: skill"}},
      {"Skill without name", "Skill", nullptr, {"Use a skill", "Using a skill", "Used a skill", "Use a skill"}},
      {"SlashCommand", "SlashCommand", {{"command", "/review src/main.c"}},
       {"Run /review", "Running /review", "Ran /review", "Run /review"}},
      {"SlashCommand without command", "SlashCommand", nullptr,
       {"Run a command", "Running a command", "Ran a command", "Run a command"}},
      {"ToolSearch", "ToolSearch", nullptr, {"Look up tools", "Looking up tools", "Looked up tools", "Look up tools"}},
      {"EnterPlanMode", "EnterPlanMode", nullptr,
       {"Switch to planning", "Switching to planning", "Switched to planning", "Switch to planning"}},
      {"BashOutput", "BashOutput", nullptr,
       {"Check a background task", "Checking a background task", "Checked a background task",
        "Check a background task"}},
      {"TaskOutput", "TaskOutput", nullptr,
       {"Check a background task", "Checking a background task", "Checked a background task",
        "Check a background task"}},
      {"KillShell", "KillShell", {{"shell_id", "x"}},
       {"Stop a background task", "Stopping a background task", "Stopped a background task",
        "Stop a background task"}},
      {"KillBash", "KillBash", nullptr,
       {"Stop a background task", "Stopping a background task", "Stopped a background task",
        "Stop a background task"}},
      {"TaskStop", "TaskStop", nullptr,
       {"Stop a background task", "Stopping a background task", "Stopped a background task",
        "Stop a background task"}},
      {"Bash with description", "Bash", {{"command", "ls"}, {"description", " List\n files "}},
       {"List files", "List files", "List files", "List files"}},
      {"Bash with command", "Bash", {{"command", command60}},
       {"Run shell command", "Running: " + command60.substr(0, 40), "Ran: " + command60.substr(0, 40),
        command60.substr(0, 40)}},
      {"Bash with neither", "Bash", {{"command", ""}},
       {"Run shell command", "Running a command", "Ran command", "a shell command"}},
      {"Task", "Task", {{"description", "Audit the parser"}},
       {"Start a helper: Audit the parser", "Starting a helper: Audit the parser",
        "Helper finished: Audit the parser", "starting a helper: Audit the parser"}},
      {"Agent", "Agent", nullptr, {"Start a helper", "Starting a helper", "Helper finished", "starting a helper"}},
      {"ExitPlanMode", "ExitPlanMode", {{"plan", "x"}},
       {"Approve the plan", "Sharing the plan", "Shared the plan", "the plan"}},
      {"AskUserQuestion", "AskUserQuestion", nullptr,
       {"Answer a question", "Asking you a question", "Asked you a question", "a question"}},
  };
  for (const auto& c : cases) {
    expectPhrases(c.tool, c.input, c.expected, c.name);
    // The right words alone do not prove that the tool has wording of its own, because phrase
    // answers for unknown names as well. Asking builtIn directly shows that the generic path was
    // not used.
    EXPECT_TRUE(ToolPhrase::builtIn(c.tool, c.input, Moment::asking).has_value()) << c.name;
  }
}

TEST(ToolPhraseTest, WebSearchQueryIsCutAtFortyCharacters) {
  // At 41 characters the query is one over the limit, so the "Z" has to give way to the ellipsis.
  const std::string query = std::string(40, 'q') + "Z";
  EXPECT_EQ(ToolPhrase::phrase("WebSearch", {{"query", query}}, Moment::asking),
            "Search the web for \u201C" + std::string(40, 'q') + "\u2026\u201D");
  // Exactly forty characters fit, so no ellipsis may appear.
  const std::string forty(40, 'q');
  EXPECT_EQ(ToolPhrase::phrase("WebSearch", {{"query", forty}}, Moment::asking),
            "Search the web for \u201C" + forty + "\u201D");
}

TEST(ToolPhraseTest, RecordedPayloads) {
  expectPhrases("Read", toolInput("PreToolUse-Read.json"),
                {"Read README.md", "Reading README.md", "Read README.md", "Read README.md"}, "Read");
  expectPhrases("Write", toolInput("PreToolUse-Write.json"),
                {"Edit notes.txt", "Writing notes.txt", "Wrote notes.txt", "Write notes.txt"}, "Write");
  expectPhrases("WebFetch", toolInput("PreToolUse-WebFetch.json"),
                {"Read example.com", "Reading example.com", "Read example.com", "Read example.com"}, "WebFetch");
  // The four texts are equal because this input is shown by its description, which does not change
  // with the moment.
  expectPhrases("Bash", toolInput("PreToolUse-Bash.json"),
                {"Check status and clean", "Check status and clean", "Check status and clean",
                 "Check status and clean"},
                "Bash");
}

TEST(ToolPhraseTest, BuiltInNamesAreCaseSensitive) {
  EXPECT_FALSE(ToolPhrase::builtIn("read", nullptr, Moment::asking).has_value());
  EXPECT_FALSE(ToolPhrase::builtIn("createIssue", nullptr, Moment::asking).has_value());
  // The generic path capitalises the single word, so the name looks like the built-in one, but the
  // wording differs: the built-in tool would give "Read a file" for the same null input.
  EXPECT_EQ(ToolPhrase::phrase("read", nullptr, Moment::asking), "Allow Read?");
}

TEST(ToolPhraseTest, GenericPhrases) {
  // Names are split at underscores and at changes of case, and a known verb in front is inflected
  // when more words follow: "getURLForID" becomes "Getting URL for ID" and then "Got URL for ID".
  // A lone word or a name without such a verb gets "Allow", "Using" and "Used" instead. So does an
  // MCP name with a service, since the service comes first: "Github: create issue".
  // "mcp__create_issue" has no service and is therefore inflected like a plain name.
  const std::vector<Case> cases = {
      {"common verb first", "createIssue", nullptr,
       {"Create issue", "Creating issue", "Created issue", "Create issue"}},
      {"Tool suffix dropped", "SomethingTool", nullptr, {"Allow Something?", "Using Something", "Used Something",
                                                          "Something"}},
      {"bare Tool kept", "Tool", nullptr, {"Allow Tool?", "Using Tool", "Used Tool", "Tool"}},
      {"verb after the suffix", "ListFilesTool", nullptr,
       {"List files", "Listing files", "Listed files", "List files"}},
      {"acronyms", "getURLForID", nullptr, {"Get URL for ID", "Getting URL for ID", "Got URL for ID",
                                            "Get URL for ID"}},
      {"one word", "frobnicate", nullptr, {"Allow Frobnicate?", "Using Frobnicate", "Used Frobnicate", "Frobnicate"}},
      {"no verb", "XMLParser", nullptr, {"Allow XML parser?", "Using XML parser", "Used XML parser", "XML parser"}},
      {"MCP with service", "mcp__github__create_issue", nullptr,
       {"Allow Github: create issue?", "Using Github: create issue", "Used Github: create issue",
        "Github: create issue"}},
      {"MCP verb table unused with a service", "mcp__fs__read", nullptr,
       {"Allow Fs: read?", "Using Fs: read", "Used Fs: read", "Fs: read"}},
      {"MCP service from the first word", "mcp__0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D__slack_send_message", nullptr,
       {"Allow Slack: send message?", "Using Slack: send message", "Used Slack: send message",
        "Slack: send message"}},
      {"MCP without service, verb first", "mcp__create_issue", nullptr,
       {"Create issue", "Creating issue", "Created issue", "Create issue"}},
  };
  for (const auto& c : cases) {
    expectPhrases(c.tool, c.input, c.expected, c.name);
    // named gets no input, so it has to reach the same finished text from the tool name alone.
    EXPECT_EQ(ToolPhrase::named(c.tool, Moment::finished), c.expected.finished) << c.name;
  }
}

TEST(ToolPhraseTest, ReadableNames) {
  // The service loses wrappers such as "claude_ai_" and "plugin_kit_", and an id in its place is
  // dropped: that row gives just "fetch". A service repeated at the start of the tool name is
  // removed, but not when it is the whole name, hence "Github: github". "PRs" splits before its
  // last capital, as "XMLParser" does, which gives "p rs". A name without the MCP prefix comes
  // back untouched, underscores included.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"mcp__claude_ai_Google_Drive__search_files", "Google Drive: search files"},
      {"mcp__plugin_kit_github__create_issue", "Github: create issue"},
      {"mcp__github__github_create_issue", "Github: create issue"},
      {"mcp__github__github", "Github: github"},
      {"mcp__github__", "Github"},
      {"mcp__api_server__list_PRs", "API server: list p rs"},
      {"mcp__plugin_x__do", "X: do"},
      {"mcp__plugin___do", "Plugin: do"},
      {"mcp__0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d__fetch", "fetch"},
      {"mcp__", ""},
      {"mcp____", ""},
      {"Read", "Read"},
      {"create_issue", "create_issue"},
  };
  for (const auto& [tool, readable] : cases) EXPECT_EQ(ToolPhrase::name(tool), readable) << tool;
  // The prefix alone decides, so a name with no service part counts too, but the letter case must
  // match.
  EXPECT_TRUE(ToolPhrase::isMCP("mcp__x"));
  EXPECT_FALSE(ToolPhrase::isMCP("MCP__x"));
}

TEST(ToolPhraseTest, HumanizingToolNames) {
  // Raw names are replaced in place and the text around them is kept. A name ends at punctuation
  // or a blank, so the comma, full stop and bracket survive. It need not start at a word boundary:
  // "xmcp__slack__post_messagey" becomes "xSlack: post messagey". A prefix with nothing after it
  // stays as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Calling mcp__github__create_issue now", "Calling Github: create issue now"},
      {"no tools here", "no tools here"},
      {"a mcp__fs__read_file, then mcp__fs__write.", "a Fs: read file, then Fs: write."},
      {"(mcp__linear__get_issue)\u00E9", "(Linear: get issue)\u00E9"},
      {"just mcp__ alone", "just mcp__ alone"},
      {"xmcp__slack__post_messagey", "xSlack: post messagey"},
  };
  for (const auto& [text, readable] : cases) EXPECT_EQ(ToolPhrase::humanizingToolNames(text), readable) << text;
}

TEST(ToolPhraseTest, LongHeredocCommandShowsItsFirstFortyCharacters) {
  std::string command = "cat <<'EOF' > big.txt\n";
  while (command.size() < 1'000'000) command += "line of text   with\tspaces\n";
  command += "EOF";
  // Line breaks, tabs and runs of blanks each count as one blank. "cat <<'EOF' > big.txt " takes
  // 22 characters and "line of text with " takes 18, so the cut falls right after a blank, and
  // that blank is kept.
  EXPECT_EQ(ToolPhrase::phrase("Bash", {{"command", command}}, Moment::running),
            "Running: cat <<'EOF' > big.txt line of text with ");
}

TEST(ToolPhraseTest, LongValuesAreCutByCharactersAfterCollapsing) {
  // White space first, then characters of several bytes that a window of
  // bytes could cut in the middle.
  std::string accents;
  // One visible character made of two code points and three bytes, so counting bytes or code
  // points would give a shorter result than counting characters.
  for (int i = 0; i < 300; ++i) accents += "e\u0301";
  // The leading white space is longer than the whole limit, so it must be dropped before the
  // characters are counted.
  const std::string command = std::string(1000, ' ') + "\n\t" + accents + " tail";
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "e\u0301";
  EXPECT_EQ(ToolPhrase::phrase("Bash", {{"command", command}}, Moment::finished), "Ran: " + forty);
  // Once collapsed nothing is left, so the command counts as missing.
  EXPECT_EQ(ToolPhrase::phrase("Bash", {{"command", std::string(5000, ' ')}}, Moment::running), "Running a command");
  // The same value gains an ellipsis in a web search, while the Bash wording above is cut without
  // one.
  EXPECT_EQ(ToolPhrase::phrase("WebSearch", {{"query", command}}, Moment::asking),
            "Search the web for \u201C" + forty + "\u2026\u201D");
  // Forty characters once collapsed: shown whole, however long the raw text.
  const std::string spread = std::string(600, ' ') + "a  b\n\nc" + std::string(600, '\t') + std::string(34, 'd');
  // The collapsed pattern is "a b c " with 6 characters plus 34 times "d", exactly forty, although
  // the raw text has 1241.
  EXPECT_EQ(ToolPhrase::phrase("Grep", {{"pattern", spread}}, Moment::asking),
            "Search files for \u201Ca b c " + std::string(34, 'd') + "\u201D");
  // One more "d" makes 41, and Grep then drops the pattern altogether where a web search would
  // shorten it.
  EXPECT_EQ(ToolPhrase::phrase("Grep", {{"pattern", spread + "d"}}, Moment::asking), "Search files");
}

}  // namespace
}  // namespace vantrel
