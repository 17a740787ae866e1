// What the bridge receives for a hook payload too large for a line must not
// depend on how the hook program gets there. `reference` below is the cut as
// first written (the whole payload parsed into one document and its line
// encoded whole), kept as the measure: the lean cut must send the same bytes
// for every payload, valid JSON or not.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/Sockets.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/HookClient.hpp"

namespace vantrel {
namespace {

namespace reference {

// Texts over this size plus 3 are candidates for cutting. The 3 is the UTF-8 length of the
// ellipsis that `shortened` adds, so its result is at most 259 bytes and each cut makes a text
// smaller.
constexpr std::size_t kKeptBytes = 256;

// Measures by encoding the whole envelope, so escapes and the other fields count too. The 1 taken
// off is the line's closing newline, which the cap does not include.
std::size_t lineBytes(const HookPayload& payload) {
  return BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payload)).size() - 1;
}

std::string shortened(const std::string& text) {
  // `end` moves back while it points at a UTF-8 continuation byte, so that no character is split.
  // In a text of three-byte characters, byte 256 is the second byte of the one starting at 255, so
  // 255 bytes are kept and the result has 258.
  std::size_t end = std::min(text.size(), kKeptBytes);
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "\u2026";
}

// Returns pointers into `document`, so it must outlive them and keep its structure. Only string
// values are gathered; a long key is never a candidate.
std::vector<JsonValue*> longTexts(JsonValue& document) {
  std::vector<JsonValue*> texts;
  // An explicit stack in place of recursion, so that deeply nested input cannot exhaust the call
  // stack.
  std::vector<JsonValue*> open{&document};
  while (!open.empty()) {
    JsonValue* value = open.back();
    open.pop_back();
    if (value->is_string()) {
      if (value->get_ref<const std::string&>().size() > kKeptBytes + 3) texts.push_back(value);
    } else if (value->is_structured()) {
      for (JsonValue& child : *value) open.push_back(&child);
    }
  }
  // Longest first, so that few texts need cutting. Ties keep the order of the walk, which takes
  // the last child first: of `new_string` and `old_string` at one length, `old_string` is cut
  // first. The lean cut must break ties the same way to give equal bytes.
  std::stable_sort(texts.begin(), texts.end(), [](const JsonValue* a, const JsonValue* b) {
    return a->get_ref<const std::string&>().size() > b->get_ref<const std::string&>().size();
  });
  return texts;
}

// The last resort when shortening texts is not enough. Without a document, or with one that is not
// an object, it gives an empty object, so the payload sent is still valid JSON.
JsonValue identifyingFields(const std::optional<JsonValue>& document) {
  JsonValue kept = JsonValue::object();
  if (!document || !document->is_object()) return kept;
  for (const char* key : {"session_id", "transcript_path", "cwd", "hook_event_name", "permission_mode", "tool_name",
                          "tool_use_id"}) {
    const auto found = document->find(key);
    // An identifying field over 4096 bytes is left out here, not shortened, which bounds the seven
    // fields to 28,672 bytes before escaping.
    if (found != document->end() && found->is_string() && found->get_ref<const std::string&>().size() <= 4096) {
      kept[key] = *found;
    }
  }
  return kept;
}

// Shortens the longest texts until the line fits, and falls back to the identifying fields when
// there is no document or the texts run out.
HookPayload cutToFit(HookPayload payload) {
  constexpr JsonWriteOptions compact{.pretty = false, .escapeSlashes = false};
  // Set before the first measurement, because the flag is part of the envelope being measured.
  payload.cut = true;
  std::optional<JsonValue> document = Json::tryParse(payload.payload);
  if (document) {
    const std::vector<JsonValue*> texts = longTexts(*document);
    // Measured on the payload as it arrived, with its own escapes and white space, before the
    // document is written again. The first round of cuts therefore depends on the original
    // spelling, not only on the parsed values.
    double excess = static_cast<double>(lineBytes(payload)) - static_cast<double>(BridgeCodec::maxLineBytes);
    std::size_t next = 0;
    while (next < texts.size()) {
      while (next < texts.size() && excess > 0) {
        std::string& text = texts[next++]->get_ref<std::string&>();
        const std::size_t before = text.size();
        text = shortened(text);
        // An estimate that avoids encoding after each cut: a payload byte counts as 4/3 bytes on
        // the line. Cutting 1,000,000 bytes to 259 takes 999,741 bytes away, or about 1,332,988 on
        // the line. Escapes are not counted, so the real size is checked below.
        excess -= static_cast<double>(before - text.size()) * 4.0 / 3.0;
      }
      payload.payload = Json::write(*document, compact);
      const std::size_t size = lineBytes(payload);
      if (size <= BridgeCodec::maxLineBytes) return payload;
      // The size is over the cap here, so the new excess is above zero and the next round cuts at
      // least one more text. That is what makes the outer loop end.
      excess = static_cast<double>(size - BridgeCodec::maxLineBytes);
    }
  }
  // `texts` pointed into this same document, so an identifying field that was already shortened is
  // kept in its short form. A document whose only long part is a key has no texts to cut and comes
  // straight here.
  payload.payload = Json::write(identifyingFields(document), compact);
  return payload;
}

// The line `send` wrote for one envelope, or nothing.
std::optional<std::string> sentLine(const BridgeEnvelope& envelope) {
  std::string line = BridgeCodec::encodeLine(envelope);
  if (line.size() - 1 > BridgeCodec::maxLineBytes) {
    const HookPayload* payload = envelope.payload();
    // Only a hook payload can be cut; an oversized envelope of another kind yields no line.
    if (!payload) return std::nullopt;
    line = BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(cutToFit(*payload)));
    // Checked again because the cut touches only the payload's JSON; the envelope's other fields
    // keep their full length.
    if (line.size() - 1 > BridgeCodec::maxLineBytes) return std::nullopt;
  }
  return line;
}

}  // namespace reference

constexpr std::size_t kCap = BridgeCodec::maxLineBytes;

// Every field is fixed, the time included, so both cuts start from equal envelopes and a
// difference can come only from the cutting.
HookPayload hookOf(std::string json) {
  HookPayload p;
  p.source = "claude-code";
  p.eventName = "PreToolUse";
  p.wantsDirective = true;
  p.cwd = "/home/dev/shop";  // slashes, escaped on the line
  p.projectDir = "/home/dev/shop";
  p.agentPID = 4242;
  p.terminal = TerminalInfo{"iTerm.app", "/dev/ttys004", "w0t0p0:1", std::nullopt};
  p.payload = std::move(json);
  p.receivedAt = 1'765'746'000.125;
  return p;
}

std::string repeat(std::string_view unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// A Write's hook JSON with `content` (already JSON-escaped) as the file's text.
std::string writeHook(const std::string& content, const std::string& session = "627c38cf") {
  // The content goes in exactly as given, which lets cases pass broken escapes and bad bytes that
  // a JSON writer would not produce.
  return R"({"cwd":"/home/dev/shop","hook_event_name":"PreToolUse","session_id":")" + session +
         R"(","tool_input":{"content":")" + content +
         R"(","file_path":"/home/dev/shop/big.txt"},"tool_name":"Write","tool_use_id":"toolu_1"})";
}

struct Case {
  std::string name;
  std::string json;
};

std::vector<Case> tableOfPayloads() {
  // Over the cap even before the envelope and the encoding add to it.
  const std::size_t over = kCap + 50'000;  // a text too long for any line
  std::vector<Case> cases = {
      {"oneLongContent", writeHook(repeat("x", over))},
      {"contentOfExactlyTheCap", writeHook(repeat("x", kCap))},
      {"contentOfTheCapAndOne", writeHook(repeat("x", kCap + 1))},
      {"contentWithEscapes", writeHook(repeat("line \\\"quoted\\\" \\\\ back\\/slash\\n\\t", 42'000))},
      {"contentOfUnicodeEscapes", writeHook(repeat("\\u00e9\\u4e2d\\ud83d\\ude00a", 110'000))},
      {"contentOfRawUtf8", writeHook(repeat("\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z", 110'000))},
      {"rawUtf8CutAtTheKeptBytes", writeHook("x" + repeat("\xE4\xB8\xAD", 370'000))},
      {"escapesLongerThanTheCapReadingShorter", writeHook(repeat("\\u0041", 200'000))},
      {"onlyEscapesOverTheCap", writeHook(repeat("\\u4e2d", 360'000))},
      {"aLoneHighSurrogateFarIn", writeHook(repeat("x", over) + "\\ud83dx" + repeat("x", 1000))},
      {"pairsAcrossAPieceBoundary",
       writeHook(repeat("x", 65'535) + repeat("\\ud83d\\ude00", 10) + repeat("x", kCap))},
      {"aControlByteFarIn", writeHook(repeat("x", over) + "\x01" + "x")},
      {"aBadUtf8ByteFarIn", writeHook(repeat("x", over) + "\xFF" + "x")},
      {"aTruncatedCharacterAtAPieceBoundary", writeHook(repeat("x", 65'536) + "\xE4\xB8" + repeat("x", kCap))},
      {"aBadEscapeFarIn", writeHook(repeat("x", over) + "\\q" + "x")},
      {"neverEnds", writeHook(repeat("x", over)).substr(0, kCap + 20'000)},
      {"trailingGarbage", writeHook(repeat("x", over)) + " x"},
      {"aByteOrderMark", "\xEF\xBB\xBF" + writeHook(repeat("x", over))},
      {"twoLongTextsOfOneLength", R"({"session_id":"s","tool_input":{"new_string":")" + repeat("n", over) +
                                      R"(","old_string":")" + repeat("o", over) + R"("}})"},
      {"aLongTextBesideMiddlingOnes",
       R"({"session_id":"s","tool_input":{"new_string":")" + repeat("n", over) + R"(","old_string":")" +
           repeat("o", 900'000) + R"(","replace_all":false,"notes":[")" + repeat("m", 300) + R"(",")" +
           repeat("k", 5000) + R"("]}})"},
      {"aLongKey", R"({"session_id":"s",")" + repeat("k", over) + R"(":"v","tool_name":"Write"})"},
      {"aLongTextAsTheWholeDocument", "\"" + repeat("d", over) + "\""},
      {"aLongTextInAList", R"({"session_id":"s","tool_response":["a",")" + repeat("r", over) + R"(",3,null]})"},
      {"theLongTextOverwrittenByItsDuplicate",
       R"({"session_id":"s","tool_input":{"content":")" + repeat("x", over) + R"(","content":"short"}})"},
      {"aDuplicateOverwritingWithTheLongText",
       R"({"session_id":"s","tool_input":{"content":"short","content":")" + repeat("x", over) + R"("}})"},
      {"aLongSessionIdAndALongText", writeHook(repeat("x", over), repeat("s", 5000))},
      {"longIdentifyingFieldsOnly",
       R"({"session_id":")" + repeat("s", over) + R"(","tool_use_id":")" + repeat("t", 300) + R"("})"},
      {"whiteSpaceAroundAKeysColon", "{ \"" + repeat("k", over) + "\" \n\t: \"v\" , \"tool_name\":\"Write\"}"},
      {"notJson", repeat("not json at all ", 80'000)},
  };
  // Texts a random mix of every kind of byte and escape, at random sizes.
  std::mt19937 random(20251218);
  // Each unit is complete in itself, a surrogate pair included, so any sequence of them is a valid
  // JSON string body.
  const std::vector<std::string> units = {"a", "Z", "9", " ", "\\\"", "\\\\", "\\/", "\\n", "\\u00e9", "\\ud83d\\ude00",
                                          "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "/", "\\u2026"};
  // The generator's seed is fixed and its sequence is set by the standard, so a failing round
  // gives the same text on each run.
  for (int round = 0; round < 6; ++round) {
    JsonValue skeleton = {{"session_id", "s" + std::to_string(round)}, {"tool_name", "Edit"}};
    std::string json = Json::write(skeleton);
    // Takes off the closing brace so that the texts can be appended raw, keeping their escapes as
    // spelled; the brace is put back after the last one.
    json.pop_back();
    const int texts = 1 + static_cast<int>(random() % 3);
    for (int t = 0; t < texts; ++t) {
      // Sizes run from 200 bytes, below the cutting threshold, to almost 200,200 over the cap, so
      // the rounds can mix texts that must be cut with ones that need not be.
      const std::size_t size = 200 + random() % (kCap + 200'000);
      std::string text;
      while (text.size() < size) text += units[random() % units.size()];
      json += ",\"t" + std::to_string(t) + "\":\"" + text + "\"";
    }
    json += "}";
    cases.push_back({"random" + std::to_string(round), std::move(json)});
  }
  return cases;
}

TEST(TransportClientCut, CutsEveryPayloadToTheSameBytesAsTheWholeDocumentCut) {
  for (const Case& c : tableOfPayloads()) {
    const HookPayload hook = hookOf(c.json);
    const HookPayload expected = reference::cutToFit(hook);
    const HookPayload cut = UnixSocketClient::cutToFit(hook);
    // The whole payloads are compared, but only the first 300 bytes of each are printed, as they
    // may run to megabytes.
    EXPECT_TRUE(cut == expected) << c.name << ": " << cut.payload.substr(0, 300) << "\nexpected "
                                 << expected.payload.substr(0, 300);
    EXPECT_EQ(hook.payload, c.json) << c.name << ": the payload given was changed";
  }
}

// A socket at `path` that takes one connection and keeps what it reads until the peer hangs up.
class CapturingBridge {
 public:
  // Binds and listens before starting the thread, so a client can connect as soon as the
  // constructor returns, even if the thread has not reached its accept.
  explicit CapturingBridge(const std::string& path) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = testing::addressOf(path);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0) {
      throw std::runtime_error("capturing bridge cannot listen");
    }
    thread_ = std::thread([this] {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      received_ = testing::readUntilClosed(fd, 60);
      ::close(fd);
    });
  }
  // The shutdown wakes a thread still waiting in accept when no client came. The listener is
  // closed only after the join, so its number cannot be reused while the thread still uses it.
  ~CapturingBridge() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  // The join is what makes `received_` readable without a lock. Unlike the destructor, this does
  // not wake a waiting accept, so call it only once a client has connected.
  std::string received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  int listener_ = -1;
  std::thread thread_;
  std::string received_;
};

// What goes on the wire: the same line as before, for payloads each side of
// where a line stops fitting, for a hello ahead of it, and for a hook that
// waits for nothing.
TEST(TransportClientCut, SendsTheSameBytesAsBefore) {
  struct Wire {
    std::string name;
    std::vector<BridgeEnvelope> envelopes;
  };
  std::vector<Wire> wires;
  // The 3/4 mirrors the 4/3 line bytes counted for each payload byte, which puts the two middle
  // sizes close to the cap.
  for (const std::size_t size : {std::size_t{1000}, kCap * 3 / 4 - 300, kCap * 3 / 4 + 300, kCap + 50'000}) {
    wires.push_back({"write of " + std::to_string(size), {BridgeEnvelope::hookPayload(hookOf(writeHook(repeat("x", size))))}});
  }
  HookPayload quiet = hookOf(writeHook(repeat("\\u00e9/", 160'000)));
  quiet.wantsDirective = false;
  wires.push_back({"a hello and a large payload", {BridgeEnvelope::hello(), BridgeEnvelope::hookPayload(quiet)}});
  for (const Wire& wire : wires) {
    std::string expected;
    // An envelope with no line adds nothing, so `send` is expected to pass over it and still write
    // the others in order.
    for (const BridgeEnvelope& envelope : wire.envelopes) expected += reference::sentLine(envelope).value_or("");
    // A new folder for each case, since bind fails on a path that already exists.
    testing::TempFolder folder;
    const std::string path = folder.file("b.sock");
    CapturingBridge bridge(path);
    // With no directive awaited, `send` must still write everything at a time-out of 0, and
    // returns nothing.
    EXPECT_EQ(UnixSocketClient::send(path, wire.envelopes, false, 0), std::nullopt) << wire.name;
    const std::string received = bridge.received();
    // The sizes are compared on their own so that a failure shows two numbers, not two huge lines.
    EXPECT_EQ(received.size(), expected.size()) << wire.name;
    EXPECT_TRUE(received == expected) << wire.name;
  }
}

}  // namespace
}  // namespace vantrel
