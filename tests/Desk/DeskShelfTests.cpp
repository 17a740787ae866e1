// The app-group folder contract: desk file coding (golden bytes, strict
// reading), tick names, the call to-dos link, the name guard and the file
// modes of what the widget writes.
#include <gtest/gtest.h>

#include <regex>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Desk/DeskTodos.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace shelf_tests {

// Pins the JSON form of to-dos and ticks, the names of tick files, the link and folder-name
// checks, and how files are saved and read back. The encoder is held to exact strings, while the
// decoder is run through a table of accepted and refused inputs. The fixed times below serve both
// sides, so a value built in code can be compared with its ISO text. The last test goes through
// real files in a temporary folder, where a failed read gives no value instead of throwing.
constexpr Date kDay = 1748822400;         // 2025-06-02T00:00:00Z
constexpr Date kHalfPastNine = 1748856600;  // 2025-06-02T09:30:00Z
// The en dash is deliberate in the expected JSON: text outside ASCII is written as it is, not as
// an escape.
const std::string kFolder = "2025-06-02 09.00 \u2013 Weekly sync";

DeskTodos sampleTodos() {
  DeskTodos todos = DeskTodos::empty(kDay);
  // Both items come from one call and share its folder, so index is what tells them apart, and
  // calls is 1 although there are two items.
  todos.items = {{"Send the deck", "Weekly sync", kHalfPastNine, false, kFolder, 0},
                 {"Book the room", "Weekly sync", kHalfPastNine, true, kFolder, 1}};
  todos.calls = 1;
  todos.surface = DeskSurface::darkGlass;
  return todos;
}

TEST(DeskShelf, FilesAreOneCompactSortedLine) {
  const auto encoder = DeskShelf::encoder();
  EXPECT_EQ(encoder.encode(sampleTodos()),
            "{\"calls\":1,\"day\":\"2025-06-02T00:00:00Z\",\"items\":["
            "{\"at\":\"2025-06-02T09:30:00Z\",\"call\":\"Weekly sync\",\"done\":false,\"folder\":\"" + kFolder +
                "\",\"index\":0,\"text\":\"Send the deck\"},"
                "{\"at\":\"2025-06-02T09:30:00Z\",\"call\":\"Weekly sync\",\"done\":true,\"folder\":\"" + kFolder +
                "\",\"index\":1,\"text\":\"Book the room\"}],\"surface\":\"darkGlass\"}");
  // The 0.75 is dropped, not rounded, so the day still reads 00:00:00Z. The unset surface leaves
  // no key behind.
  DeskTodos plain = DeskTodos::empty(kDay + 0.75);
  EXPECT_EQ(encoder.encode(plain), "{\"calls\":0,\"day\":\"2025-06-02T00:00:00Z\",\"items\":[]}");

  // A tick keeps whole seconds in the file and its milliseconds in its name.
  const DeskTick tick(kFolder, 1, "Send v2 / final", true, kHalfPastNine + 0.999);
  EXPECT_EQ(encoder.encode(tick), "{\"at\":\"2025-06-02T09:30:00Z\",\"done\":true,\"folder\":\"" + kFolder +
                                      "\",\"index\":1,\"text\":\"Send v2 \\/ final\"}");
  // The name starts with the time in milliseconds: 1748856600.999 seconds become 1748856600999.
  // The eight hex digits after it vary from call to call.
  EXPECT_TRUE(std::regex_match(DeskShelf::tickName(tick), std::regex("1748856600999-[0-9A-F]{8}\\.json")));
  // Two calls for the same tick give different names, so a caller that needs the file again must
  // keep the name it got.
  EXPECT_NE(DeskShelf::tickName(tick), DeskShelf::tickName(tick));
}

TEST(DeskShelf, ReadingIsStrict) {
  const auto decoder = DeskShelf::decoder();
  const DeskTodos todos = sampleTodos();
  EXPECT_EQ(decoder.decode<DeskTodos>(DeskShelf::encoder().encode(todos)), todos);

  const std::string item =
      R"({"at":"2025-06-02T09:30:00Z","call":"c","done":false,"folder":"f","index":0,"text":"t"})";
  struct Case {
    std::string json;
    bool reads;
  };
  // Unknown keys and a null surface are accepted, and an offset is converted: 02:00+02:00 is
  // midnight UTC. Wrong types, fractional seconds, unknown surfaces and text after the closing
  // brace are refused. The check after the loop picks the second row by position, so new rows
  // belong below it.
  const std::vector<Case> cases = {
      {R"({"calls":0,"day":"2025-06-02T00:00:00Z","items":[]})", true},
      {R"({"calls":0,"day":"2025-06-02T00:00:00Z","items":[],"surface":null,"later":1})", true},
      {R"({"calls":1,"day":"2025-06-02T00:00:00Z","items":[)" + item + "]}", true},
      {R"({"calls":0,"day":"2025-06-02T02:00:00+02:00","items":[]})", true},
      {R"({"day":"2025-06-02T00:00:00Z","items":[]})", false},              // no calls
      {R"({"calls":"0","day":"2025-06-02T00:00:00Z","items":[]})", false},  // a string
      {R"({"calls":0.5,"day":"2025-06-02T00:00:00Z","items":[]})", false},
      {R"({"calls":0,"day":"2025-06-02T00:00:00.000Z","items":[]})", false},  // a fraction
      {R"({"calls":0,"day":1748822400,"items":[]})", false},
      {R"({"calls":0,"day":"2025-06-02","items":[]})", false},
      {R"({"calls":0,"day":"2025-06-02T00:00:00Z","items":[],"surface":"Black"})", false},
      {R"({"calls":0,"day":"2025-06-02T00:00:00Z","items":[],"surface":"blue"})", false},
      {R"({"calls":0,"day":"2025-06-02T00:00:00Z","items":{}})", false},
      {R"({"calls":1,"day":"2025-06-02T00:00:00Z","items":[{"at":"2025-06-02T09:30:00Z","call":"c","done":false,"folder":"f","text":"t"}]})",
       false},  // an item without its index
      {R"({"calls":1,"day":"2025-06-02T00:00:00Z","items":[{"at":"2025-06-02T09:30:00Z","call":"c","done":0,"folder":"f","index":0,"text":"t"}]})",
       false},
      {R"([])", false},
      {R"({"calls":0,"day":"2025-06-02T00:00:00Z","items":[]} x)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    if (c.reads) {
      EXPECT_NO_THROW((void)decoder.decode<DeskTodos>(c.json));
    } else {
      // Each refusal must surface as DecodingError; another exception type fails the test.
      EXPECT_THROW((void)decoder.decode<DeskTodos>(c.json), DecodingError);
    }
  }
  EXPECT_EQ(decoder.decode<DeskTodos>(cases[1].json).surface, std::nullopt);

  // A tick needs all five keys.
  EXPECT_EQ(decoder.decode<DeskTick>(R"({"at":"2025-06-02T09:30:00Z","done":true,"folder":"f","index":1,"text":"t"})"),
            DeskTick("f", 1, "t", true, kHalfPastNine));
  // Here done is missing, and it is not taken as false.
  EXPECT_THROW((void)decoder.decode<DeskTick>(R"({"at":"2025-06-02T09:30:00Z","folder":"f","index":1,"text":"t"})"),
               DecodingError);
}

TEST(DeskShelf, TickNamesNeedAFiniteTimeThatFits) {
  // Times before 1970 are allowed: -1.5 seconds give -1500, so a name can begin with a minus sign.
  EXPECT_TRUE(std::regex_match(DeskShelf::tickName(DeskTick("f", 0, "t", true, -1.5)),
                               std::regex("-1500-[0-9A-F]{8}\\.json")));
  // NaN and infinity have no whole number of milliseconds, and 1e17 seconds would be 1e20
  // milliseconds, beyond the roughly 9.2e18 that a signed 64-bit integer holds.
  for (const Date bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e17}) {
    EXPECT_THROW((void)DeskShelf::tickName(DeskTick("f", 0, "t", true, bad)), std::invalid_argument) << bad;
  }
}

TEST(DeskShelf, SurfacesAndNames) {
  EXPECT_EQ(DeskSurfaces::fromRawValue("lightGlass"), DeskSurface::lightGlass);
  // Raw names match by exact case.
  EXPECT_EQ(DeskSurfaces::fromRawValue("Black"), std::nullopt);
  EXPECT_TRUE(DeskSurfaces::isDark(DeskSurface::darkGlass));
  EXPECT_FALSE(DeskSurfaces::isDark(DeskSurface::lightGlass));
  EXPECT_FALSE(DeskSurfaces::isGlass(DeskSurface::black));
  // An empty prefix still leaves the leading dot in the group name.
  EXPECT_EQ(DeskShelf::group(""), ".com.vantrel.app");
  EXPECT_EQ(DeskShelf::group("AB12"), "AB12.com.vantrel.app");
}

TEST(DeskShelf, CallTodosLink) {
  // The path, query and fragment do not matter once the scheme and host match.
  for (const char* yes : {"vantrel://call-todos", "vantrel://call-todos?x=1", "vantrel://call-todos/a#b"}) {
    EXPECT_TRUE(DeskShelf::isOpenURL(yes)) << yes;
  }
  for (const char* no : {"vantrel://agent", "other://call-todos", "Vantrel://call-todos", "vantrel://Call-Todos",
                         "vantrel:call-todos", "vantrel:", "", "vantrel://x@agent", "not a url"}) {
    EXPECT_FALSE(DeskShelf::isOpenURL(no)) << no;
  }
}

TEST(DeskShelf, TheNameGuard) {
  EXPECT_TRUE(DeskTick(kFolder, 0, "x", true, 0).isPlainFolder());
  // The name with a NUL needs its length of 3 spelled out. Built from the bare literal it would
  // end at the NUL and become "a", which is a plain name. U+0085 is a control character outside
  // ASCII, so testing single bytes below 0x20 would miss it.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", ".hidden", std::string("a\0b", 3),
                                                         "a\nb", "a\tb", "a\x7f", "a\u0085b"}) {
    EXPECT_FALSE(DeskTick(bad, 0, "x", true, 0).isPlainFolder()) << bad;
  }
  // The folder name is fine here; the negative index alone makes the tick fail.
  EXPECT_FALSE(DeskTick("ok", -1, "x", true, 0).isPlainFolder());
  // A colon passes this guard, whereas DeskShelfFiles::isPlainName refuses one.
  EXPECT_TRUE(DeskShelf::isPlainComponent("a:b \u00e9"));
}

TEST(DeskShelf, WrittenFilesArePrivateAndReadersFallBack) {
  const testing::TempFolder group;
  // The ticks folder does not exist yet; save has to create it.
  const auto file = group.path() / "ticks" / "1.json";
  DeskShelf::save(file, DeskTick("f", 0, "t", true, kHalfPastNine));
  // Only the owner may read or write the file, and only the owner may enter the folder that save
  // made.
  EXPECT_EQ(testing::modeOf(file), 0600u);
  EXPECT_EQ(testing::modeOf(file.parent_path()), 0700u);
  EXPECT_EQ(DeskShelf::read<DeskTick>(file), DeskTick("f", 0, "t", true, kHalfPastNine));

  // An undecodable file reads as nothing and stays where it is.
  testing::writeFile(group.path() / "desk-todos.json", "{\"calls\":");
  EXPECT_EQ(DeskShelf::read<DeskTodos>(group.path() / "desk-todos.json"), std::nullopt);
  // The broken file keeps its bytes, so reading does not delete or repair it.
  EXPECT_EQ(testing::readFile(group.path() / "desk-todos.json"), "{\"calls\":");
  EXPECT_EQ(DeskShelf::read<DeskTodos>(group.path() / "missing.json"), std::nullopt);
  // This path is the folder created by the save above; reading a folder gives no value, just as a
  // missing file does.
  EXPECT_EQ(DeskShelf::read<DeskTodos>(group.path() / "ticks"), std::nullopt);
}

}  // namespace shelf_tests
}  // namespace vantrel
