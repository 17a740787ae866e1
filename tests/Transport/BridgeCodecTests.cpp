#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/BridgeEnvelope.hpp"

namespace vantrel {
namespace {

const std::string kHello = "{\"hello\":{\"protocolVersion\":1}}";
const std::string kAck = "{\"ack\":{}}";

// The hook payload of the wire's worked example.
HookPayload examplePayload() {
  HookPayload payload;
  payload.source = "claude-code";
  payload.eventName = "PreToolUse";
  payload.wantsDirective = true;
  payload.cwd = "/Users/dev/site";
  payload.terminal = TerminalInfo{"Apple_Terminal", "/dev/ttys004", std::nullopt, std::nullopt};
  payload.agentPID = 4242;
  payload.payload = "{}";
  payload.receivedAt = 1'765'746'000.1235;
  return payload;
}

const std::string kExampleLine =
    "{\"hookPayload\":{\"_0\":{\"source\":\"claude-code\",\"eventName\":\"PreToolUse\",\"wantsDirective\":true,"
    "\"cwd\":\"\\/Users\\/dev\\/site\",\"terminal\":{\"app\":\"Apple_Terminal\",\"tty\":\"\\/dev\\/ttys004\"},"
    "\"agentPID\":4242,\"payload\":\"e30=\",\"receivedAt\":1765746000123.5}}}";

TEST(TransportCodec, TheWorkedExamplesDecodeToTheirEnvelopes) {
  struct Case {
    std::string line;
    BridgeEnvelope expected;
  };
  const std::vector<Case> cases = {
      {kHello, BridgeEnvelope::hello()},
      {kExampleLine, BridgeEnvelope::hookPayload(examplePayload())},
      {"{\"directive\":{\"_0\":{\"action\":\"deny\",\"reason\":\"Denied from Vantrel\"}}}",
       BridgeEnvelope::directive(HookDirective::from(PermissionDecision::deny))},
      {"{\"directive\":{\"_0\":{\"action\":\"defer\"}}}",
       BridgeEnvelope::directive(HookDirective::from(PermissionDecision::deferred))},
      {kAck, BridgeEnvelope::ack()},
      // Unknown keys are ignored, at the top (not counted as cases) and inside.
      {"{\"ack\":{\"x\":1},\"future\":true}", BridgeEnvelope::ack()},
      {"{\"hello\":{\"protocolVersion\":99,\"extra\":\"y\"}}", BridgeEnvelope::hello(99)},
  };
  for (const auto& c : cases) {
    const auto decoded = BridgeCodec::decode<BridgeEnvelope>(c.line);
    EXPECT_EQ(decoded, c.expected) << c.line;
    // And back: what we write reads as the same envelope.
    EXPECT_EQ(BridgeCodec::decode<BridgeEnvelope>(BridgeCodec::encodeLine(c.expected)), c.expected) << c.line;
  }
}

TEST(TransportCodec, EncodeLineWritesCompactJsonWithEscapedSlashesMillisecondsAndOneLineFeed) {
  const std::string line = BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(examplePayload()));
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(line.find(' '), std::string::npos);
  EXPECT_NE(line.find("\"cwd\":\"\\/Users\\/dev\\/site\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"receivedAt\":1765746000123.5"), std::string::npos) << line;
  EXPECT_NE(line.find("\"payload\":\"e30=\""), std::string::npos) << line;
  EXPECT_EQ(line,
            "{\"hookPayload\":{\"_0\":{\"agentPID\":4242,\"cwd\":\"\\/Users\\/dev\\/site\",\"eventName\":\"PreToolUse\","
            "\"payload\":\"e30=\",\"receivedAt\":1765746000123.5,\"source\":\"claude-code\","
            "\"terminal\":{\"app\":\"Apple_Terminal\",\"tty\":\"\\/dev\\/ttys004\"},\"wantsDirective\":true}}}\n");
  // Absent optionals are left out, never null.
  HookPayload bare;
  bare.source = "codex";
  bare.payload = "\xff/";  // bytes whose Base64 holds a slash
  bare.receivedAt = 1.5;
  const std::string bareLine = BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(bare));
  EXPECT_EQ(bareLine.find("null"), std::string::npos) << bareLine;
  EXPECT_EQ(bareLine.find("eventName"), std::string::npos) << bareLine;
  EXPECT_NE(bareLine.find("\"payload\":\"\\/y8=\""), std::string::npos) << bareLine;
  EXPECT_EQ(BridgeCodec::encodeLine(BridgeEnvelope::ack()), kAck + "\n");
  EXPECT_EQ(BridgeCodec::encodeLine(BridgeEnvelope::hello()), kHello + "\n");
}

TEST(TransportCodec, HookPayloadsRoundTripWithTheirMillisecondAndBytes) {
  HookPayload payload = examplePayload();
  payload.payload = std::string("\x00\x01\x7f\x80\xff{\"a\":\"/\"}", 13);
  const auto back = BridgeCodec::decode<BridgeEnvelope>(BridgeCodec::encodeLine(BridgeEnvelope::hookPayload(payload)));
  ASSERT_NE(back.payload(), nullptr);
  EXPECT_EQ(back.payload()->payload, payload.payload);
  EXPECT_EQ(DateCoding::wholeMilliseconds(back.payload()->receivedAt), 1'765'746'000'123LL);
  EXPECT_EQ(back.payload()->cwd, "/Users/dev/site");
}

TEST(TransportCodec, HookPayloadRequiresItsFourFieldsAndLeavesTheOthersAbsent) {
  const std::string minimal = "{\"source\":\"s\",\"wantsDirective\":false,\"payload\":\"\",\"receivedAt\":1000}";
  const auto payload = HookPayload::fromJson(Json::parse(minimal));
  EXPECT_EQ(payload.source, "s");
  EXPECT_EQ(payload.eventName, std::nullopt);
  EXPECT_EQ(payload.cwd, std::nullopt);
  EXPECT_EQ(payload.terminal, std::nullopt);
  EXPECT_EQ(payload.agentPID, std::nullopt);
  EXPECT_EQ(payload.receivedAt, 1.0);

  const std::vector<std::string> failing = {
      "{\"wantsDirective\":false,\"payload\":\"\",\"receivedAt\":1}",                         // no source
      "{\"source\":\"s\",\"payload\":\"\",\"receivedAt\":1}",                                  // no wantsDirective
      "{\"source\":\"s\",\"wantsDirective\":false,\"receivedAt\":1}",                          // no payload
      "{\"source\":\"s\",\"wantsDirective\":false,\"payload\":\"\"}",                          // no receivedAt
      "{\"source\":\"s\",\"wantsDirective\":false,\"payload\":\"e30\",\"receivedAt\":1}",      // not Base64
      "{\"source\":\"s\",\"wantsDirective\":1,\"payload\":\"\",\"receivedAt\":1}",             // wrong type
      "{\"source\":\"s\",\"wantsDirective\":false,\"payload\":\"\",\"receivedAt\":\"1\"}",     // date as text
      "{\"source\":\"s\",\"wantsDirective\":false,\"payload\":\"\",\"receivedAt\":1,\"agentPID\":2147483648}",
      "{\"source\":\"s\",\"wantsDirective\":false,\"payload\":\"\",\"receivedAt\":1,\"terminal\":{\"tty\":\"x\"}}",
  };
  for (const auto& json : failing) EXPECT_THROW(HookPayload::fromJson(Json::parse(json)), DecodingError) << json;
}

TEST(TransportCodec, AnEnvelopeNeedsExactlyOneCaseName) {
  const std::vector<std::string> failing = {"{}", "{\"greeting\":{}}", "{\"ack\":{},\"hello\":{\"protocolVersion\":1}}"};
  for (const auto& line : failing) {
    try {
      BridgeCodec::decode<BridgeEnvelope>(line);
      FAIL() << line;
    } catch (const DecodingError& error) {
      EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.") << line;
    }
  }
  // Other shapes fail too, with the decoder's own texts.
  for (const std::string line : {"[]", "\"ack\"", "{\"ack\":true}", "{\"hookPayload\":{}}", "{\"hello\":{}}",
                                 "{\"directive\":{\"_0\":{\"action\":\"deferToAgent\"}}}", "not json", ""}) {
    EXPECT_THROW(BridgeCodec::decode<BridgeEnvelope>(line), DecodingError) << line;
  }
}

TEST(TransportCodec, DrainLinesTakesCompleteLinesInOrderAndKeepsTheRest) {
  std::string buffer = kHello + "\n\n" + kAck + "\n" + kHello.substr(0, 10);
  const auto first = BridgeCodec::drainLines<BridgeEnvelope>(buffer);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(first[0].isHello());
  EXPECT_TRUE(first[1].isAck());
  EXPECT_EQ(buffer, kHello.substr(0, 10));

  buffer += kHello.substr(10);
  EXPECT_TRUE(BridgeCodec::drainLines<BridgeEnvelope>(buffer).empty());  // no line feed yet
  EXPECT_EQ(buffer, kHello);
  buffer += "\n";
  const auto second = BridgeCodec::drainLines<BridgeEnvelope>(buffer);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(second[0].isHello());
  EXPECT_TRUE(buffer.empty());

  buffer = "\n\n\n";
  EXPECT_TRUE(BridgeCodec::drainLines<BridgeEnvelope>(buffer).empty());
  EXPECT_TRUE(buffer.empty());
}

TEST(TransportCodec, AGoodLineBeforeABadOneIsLostWithItAndBothAreGone) {
  std::string buffer = kAck + "\nnot json\n" + kHello + "\npartial";
  EXPECT_THROW(BridgeCodec::drainLines<BridgeEnvelope>(buffer), DecodingError);
  EXPECT_EQ(buffer, kHello + "\npartial");
}

TEST(TransportCodec, TheLineCapCountsBytesWithoutTheLineFeed) {
  std::string exact = kHello + std::string(BridgeCodec::maxLineBytes - kHello.size(), ' ');
  ASSERT_EQ(exact.size(), BridgeCodec::maxLineBytes);

  std::string buffer = exact + "\n";
  const auto decoded = BridgeCodec::drainLines<BridgeEnvelope>(buffer);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_TRUE(decoded[0].isHello());

  buffer = exact;  // the whole cap without its line feed yet: still waiting
  EXPECT_TRUE(BridgeCodec::drainLines<BridgeEnvelope>(buffer).empty());
  EXPECT_EQ(buffer.size(), BridgeCodec::maxLineBytes);

  // One byte more fails, whether its line feed has arrived or not.
  buffer = exact + " \n" + kAck + "\n";
  try {
    BridgeCodec::drainLines<BridgeEnvelope>(buffer);
    FAIL() << "an over-long complete line was decoded";
  } catch (const BridgeCodec::CodecError& error) {
    EXPECT_TRUE(error.isLineTooLong());
  }
  EXPECT_EQ(buffer, kAck + "\n");

  buffer = kAck + "\n" + exact + " ";
  try {
    BridgeCodec::drainLines<BridgeEnvelope>(buffer);
    FAIL() << "an over-long unfinished line was kept";
  } catch (const BridgeCodec::CodecError& error) {
    EXPECT_TRUE(error.isLineTooLong());
  }
  EXPECT_EQ(buffer.size(), BridgeCodec::maxLineBytes + 1);  // the unfinished bytes stay
}

}  // namespace
}  // namespace vantrel
