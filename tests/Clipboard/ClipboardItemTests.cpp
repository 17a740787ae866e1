// A kept copy's fingerprint, derived texts and JSON form; the byte limits;
// the kinds of text; readable app names.
#include <gtest/gtest.h>

#include "VantrelCore/Clipboard/AppDisplayName.hpp"
#include "VantrelCore/Clipboard/ClipboardItem.hpp"
#include "VantrelCore/Clipboard/ClipboardTextKind.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {
namespace {

// These tests pin how a kept copy turns into a fingerprint, preview, size label, search text, kind
// and JSON, along with the byte limits and the readable names of apps. The three builders give
// every item the same id, time and count, so a test varies only the payload, the app name or the
// fields it sets itself. Kinds are checked twice: first on raw strings, then through whole items,
// where the preview is what gets judged. Most tests walk a table of inputs and expected results
// and print the input on failure, so a new edge case is usually one more row.
ClipboardItem textItem(std::string text, std::optional<std::string> app = std::nullopt) {
  ClipboardItem item;
  item.id = "6BA7B810-9DAD-41D1-80B4-00C04FD430C8";
  // The fingerprint has to be taken before the next line moves the text into the payload;
  // afterwards the string's content is unspecified.
  item.fingerprint = ClipboardItem::fingerprintForText(text);
  item.payload = ClipboardItem::Text{std::move(text)};
  item.copiedAt = 1700000000;
  item.copyCount = 1;
  item.sourceAppName = std::move(app);
  return item;
}

ClipboardItem imageItem(std::int64_t width, std::int64_t height, std::optional<std::string> app = std::nullopt) {
  // Starting from a text item fills in the id, time and count. The payload and the fingerprint
  // made for the empty text are then both replaced, so no text fingerprint stays on a picture.
  ClipboardItem item = textItem("");
  item.payload = ClipboardItem::Image{"6BA7B810-9DAD-41D1-80B4-00C04FD430C8.png", width, height};
  item.fingerprint = "i:digest";
  item.sourceAppName = std::move(app);
  return item;
}

ClipboardItem fileItem(std::string path, std::optional<std::string> app = std::nullopt) {
  ClipboardItem item = textItem("");
  item.payload = ClipboardItem::File{std::move(path)};
  item.fingerprint = "f:digest";
  item.sourceAppName = std::move(app);
  return item;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ClipboardItem, FingerprintsIgnoreOuterWhitespaceAndNormalisation) {
  const std::string hello = ClipboardItem::fingerprintForText("Hello");
  // The literal pins the exact form, prefix included. Fingerprints are written into the JSON, so a
  // changed derivation would no longer match those already stored.
  EXPECT_EQ(hello, "t:185f8db32271fe25f561a6fc938b2e264306ec304eda518007d1764826381969");
  EXPECT_EQ(ClipboardItem::fingerprintForText("  Hello\n"), hello);
  // Trimming follows Unicode white space, not just ASCII: a line separator and a no-break space
  // are dropped as well.
  EXPECT_EQ(ClipboardItem::fingerprintForText("\u2028Hello\u00A0\t"), hello);
  // Letter case and inner spaces do belong to the content, so these two must stay distinct from
  // "Hello".
  EXPECT_NE(ClipboardItem::fingerprintForText("hello"), hello);
  EXPECT_NE(ClipboardItem::fingerprintForText("Hel lo"), hello);
  // Composed and decomposed forms are one content.
  EXPECT_EQ(ClipboardItem::fingerprintForText("Caf\u00E9"), ClipboardItem::fingerprintForText("Cafe\u0301"));
  // Only white space: fingerprinted with it, so unlike the empty text.
  const std::string spaces = ClipboardItem::fingerprintForText("   ");
  EXPECT_NE(spaces, ClipboardItem::fingerprintForText(""));
  // With nothing but white space there is no trimming, so even the number of spaces tells two
  // texts apart.
  EXPECT_NE(spaces, ClipboardItem::fingerprintForText(" "));
  // Ill-formed bytes count as U+FFFD.
  EXPECT_EQ(ClipboardItem::fingerprintForText("a\xFF"), ClipboardItem::fingerprintForText("a\uFFFD"));
}

// The expected order is: take the first 2000 characters, turn each run of white space into one
// space, trim the ends, then add an ellipsis if the text went on. With 1999 spaces and "shown",
// only the "s" falls inside the 2000, which gives "s…". If nothing visible is left, the
// placeholder stands alone.
TEST(ClipboardItem, TextPreviews) {
  struct Case {
    std::string text;
    std::string preview;
  };
  const std::string a2000 = repeated("a", 2000);
  const std::string accented1999 = repeated("e\u0301", 1999);
  const std::vector<Case> cases = {
      {a2000, a2000},
      {a2000 + "b", a2000 + "\u2026"},
      // The 2001st character decides, even a space.
      {a2000 + " ", a2000 + "\u2026"},
      // Characters, not bytes or scalars: 2000 accented letters are 4000 scalars.
      {accented1999 + "x", accented1999 + "x"},
      {accented1999 + "xy", accented1999 + "x\u2026"},
      {"a\n\n  b\tc", "a b c"},
      {"  lead and trail \r\n", "lead and trail"},
      {"x\u2028y\u0085z\u3000w\r\nv", "x y z w v"},
      {"", "(whitespace)"},
      {" \n\t ", "(whitespace)"},
      // Whitespace fills the 2000 characters looked at: no ellipsis.
      {repeated(" ", 2000) + "hidden", "(whitespace)"},
      {repeated(" ", 1999) + "shown", "s\u2026"},
      {"a\xFF b", "a\uFFFD b"},
  };
  for (const Case& c : cases) {
    // Only the first 40 bytes are printed, as some inputs run to thousands.
    EXPECT_EQ(textItem(c.text).preview(), c.preview) << c.text.substr(0, 40);
  }
}

TEST(ClipboardItem, PicturesAndFilesPreviewAndSize) {
  EXPECT_EQ(imageItem(1920, 1080).preview(), "Image \u2014 1920\u00D71080");
  EXPECT_EQ(imageItem(1920, 1080).sizeLabel(), "1920\u00D71080");
  EXPECT_EQ(imageItem(0, 0).preview(), "Image \u2014 0\u00D70");
  EXPECT_EQ(imageItem(0, 0).sizeLabel(), "0\u00D70");

  // The preview is the last path component with its case kept, and a closing slash is ignored. The
  // size label is the last extension in lower case, so "archive.tar.GZ" gives "gz". A leading dot
  // starts no extension, which is why ".hidden" falls back to "file".
  struct Case {
    std::string path;
    std::string preview;
    std::string sizeLabel;
  };
  const std::vector<Case> cases = {
      {"/tmp/archive.tar.GZ", "archive.tar.GZ", "gz"},
      {"/Users/me/Report.PDF", "Report.PDF", "pdf"},
      {"/tmp/Makefile", "Makefile", "file"},
      {"/tmp/.hidden", ".hidden", "file"},
      {"/tmp/Folder.bundle/", "Folder.bundle", "bundle"},
      {"/", "/", "file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileItem(c.path).preview(), c.preview) << c.path;
    EXPECT_EQ(fileItem(c.path).sizeLabel(), c.sizeLabel) << c.path;
  }
}

// A character here is what a reader sees as one: a letter with its combining accent, an emoji with
// its skin tone, or a CR LF pair. A thousand "é" are 2000 bytes yet "1000 chars". Zero takes the
// plural.
TEST(ClipboardItem, TextSizeCountsCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "0 chars"},
      {"x", "1 char"},
      {"e\u0301", "1 char"},
      {"\U0001F44D\U0001F3FD", "1 char"},
      {"\r\n", "1 char"},
      {"ab", "2 chars"},
      {repeated("\u00E9", 1000), "1000 chars"},
  };
  for (const auto& [text, label] : cases) EXPECT_EQ(textItem(text).sizeLabel(), label) << text;
}

// Pictures and files are found by a leading kind word, and a file by its full path too. The app
// name comes last, and without one no trailing space is left.
TEST(ClipboardItem, SearchableTextAndAccessors) {
  EXPECT_EQ(textItem("Some words", "Notes").searchableText(), "Some words Notes");
  EXPECT_EQ(textItem("Some words").searchableText(), "Some words");
  EXPECT_EQ(imageItem(1, 1, "Preview").searchableText(), "image Preview");
  EXPECT_EQ(fileItem("/a/Report.pdf", "Files").searchableText(), "file /a/Report.pdf Files");
  EXPECT_EQ(fileItem("/a/Report.pdf").searchableText(), "file /a/Report.pdf");

  // Asking an item for another kind's content yields nullopt rather than an error.
  const ClipboardItem text = textItem("t");
  const ClipboardItem image = imageItem(1, 1);
  const ClipboardItem file = fileItem("/p");
  EXPECT_EQ(text.text(), "t");
  EXPECT_EQ(text.imageFile(), std::nullopt);
  EXPECT_FALSE(text.isImage() || text.isFile());
  EXPECT_EQ(image.imageFile(), "6BA7B810-9DAD-41D1-80B4-00C04FD430C8.png");
  EXPECT_TRUE(image.isImage());
  EXPECT_EQ(image.text(), std::nullopt);
  EXPECT_EQ(file.filePath(), "/p");
  EXPECT_TRUE(file.isFile());
  EXPECT_EQ(file.imageFile(), std::nullopt);
}

TEST(ClipboardTextKind, LinksCodeAndProse) {
  using K = ClipboardTextKind;
  // Holds exactly three marks in 120 characters, the sparsest text that still passes at one mark
  // in forty. One more character, as in the row with "!", tips it into prose.
  const std::string prose120 = "This sentence has a few marks = in it ; and | then goes on for quite a while so that "
                               "it is long enough to count at last.";
  // The boundary rows below mean nothing if the length is off, so a wrong length ends the test
  // here.
  ASSERT_EQ(prose120.size(), 120u);
  // Nine characters and 191 make 200, the first length at which a flag no longer counts; the row
  // cut to 199 is still code. It also shows that "make" by itself is not a head that makes code.
  const std::string flagSentence = "make -j8 " + repeated("x", 191);
  ASSERT_EQ(flagSentence.size(), 200u);
  // The near misses matter as much as the hits. A head must match as a whole word, so "gitk" is
  // not "git", and a flag needs a letter after its dashes, so "-1" and "--9" are none.
  const std::vector<std::pair<std::string, K>> cases = {
      {"", K::prose},
      {" \n\t", K::prose},
      // Links.
      {"https://example.com/a?b=c", K::link},
      {"HTTPS://EXAMPLE.COM", K::link},
      {"  mailto:someone  ", K::link},
      {"file:///tmp/x", K::link},
      {"ftp://host", K::link},
      {"https://example.com and more", K::prose},
      {"see https://example.com", K::prose},
      {"https://a\nhttps://b", K::prose},  // the line feed stops the link; the head is no command
      {"https:/example.com", K::prose},
      {"https://a\tb", K::link},  // only spaces and line feeds break a link
      // Code by its opening.
      {"$ make", K::code},
      {"/Users/me/notes.txt", K::code},
      {"~/bin", K::code},
      {"./run.sh", K::code},
      {"$make", K::prose},
      // Code by its head.
      {"git status", K::code},
      {"Git status", K::code},
      {"ls", K::code},
      {"grep -r foo .", K::code},
      {"\n  cd\nsomewhere", K::code},
      {"gitk status", K::prose},
      {"python3.11 x", K::prose},
      // Code by a flag in a short text.
      {"make -j8", K::code},
      {"run it --force now", K::code},
      {"javac -Xlint", K::code},
      {"a - b", K::prose},
      {"a -- b", K::prose},
      {"it is -1 outside", K::prose},
      {"--9 lives", K::prose},
      {flagSentence.substr(0, 199), K::code},
      {flagSentence, K::prose},
      // Code by its marks: at least three, at least one in forty characters.
      {"a=1; b=2; c=3", K::code},
      {"x = 1", K::prose},
      {prose120, K::code},
      {prose120 + "!", K::prose},
      {"{ }", K::prose},
      {"{;}", K::code},
      // A mark with a combining accent is another character.
      {"=\u0301=\u0301=", K::prose},
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(ClipboardTextKinds::of(text), kind) << text;
  }
}

TEST(ClipboardTextKind, ItemsAreJudgedByTheirPreview) {
  // Runs of white space are one space in the preview: the two lines become a
  // link with a space, which is prose.
  EXPECT_EQ(textItem("https://example.com").textKind(), ClipboardTextKind::link);
  EXPECT_EQ(textItem("https://a.com\n\nhttps://b.com").textKind(), ClipboardTextKind::prose);
  EXPECT_EQ(textItem("make\t-j8").textKind(), ClipboardTextKind::code);  // the tab became a space
  // The flag rule counts the preview's characters: 2000 and "…".
  EXPECT_EQ(textItem("make -j8 " + repeated("x ", 1200)).textKind(), ClipboardTextKind::prose);
  EXPECT_EQ(imageItem(1, 1).textKind(), ClipboardTextKind::prose);
  // A text starting with a slash is code, as "/Users/me/notes.txt" shows above, but a file item is
  // prose whatever its path.
  EXPECT_EQ(fileItem("/usr/bin/git").textKind(), ClipboardTextKind::prose);
}

// Generic endings are dropped in any letter case and the last component left gives the name, so
// "com.proton.pass.electron" becomes "Pass". Hyphens and underscores part words, and generic last
// words go too: "my_tool-app" gives "My Tool". Only first letters are raised, which keeps
// "VectorPro" intact and turns "ß" into "SS". When no word remains, the identifier comes back
// unchanged.
TEST(AppDisplayName, ReadableNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"org.acme.sketchpad", "Sketchpad"},
      {"com.bitwarden.desktop", "Bitwarden"},
      {"in.sinew.Enpass-Desktop", "Enpass"},
      {"com.acme.VectorPro", "VectorPro"},
      {"com.acme.my_tool-app", "My Tool"},
      {"com", "Com"},
      {"com.apple", "Apple"},
      {"com.app", "App"},
      {"com.nordpass.macos", "Nordpass"},
      {"com.proton.pass.electron", "Pass"},
      {"COM.Acme.GUI", "Acme"},
      {"io..acme..", "Acme"},
      {"com.acme.tool-Mac-app", "Tool"},
      {"com.acme.-_-", "com.acme.-_-"},
      {"...", "..."},
      {"", ""},
      {"com.acme.\u00E9clair", "\u00C9clair"},
      {"com.acme.stra\u00DFe", "Stra\u00DFe"},
      {"com.acme.\u00DFtool", "SStool"},
      {"com.acme.bad\xFF", "Bad\uFFFD"},
  };
  for (const auto& [bundleID, name] : cases) EXPECT_EQ(AppDisplayName::readable(bundleID), name) << bundleID;
}

TEST(AppDisplayName, KnownPasswordManagers) {
  const auto& known = AppDisplayName::known();
  // The exact count means that adding or removing an entry must be matched here.
  EXPECT_EQ(known.size(), 13u);
  EXPECT_EQ(known.at("com.apple.keychainaccess"), "Keychain Access");
  EXPECT_EQ(known.at("com.agilebits.onepassword-osx"), "1Password 6");
  EXPECT_EQ(known.at("com.strongbox.mac.strongbox"), "Strongbox");
}

TEST(ClipboardLimits, BoundsAndDescriptions) {
  // Both caps are inclusive: 256 × 1024 bytes of text and 16 × 1024 × 1024 bytes of picture pass,
  // and one byte more does not.
  EXPECT_TRUE(ClipboardLimits::acceptsText(262'144));
  EXPECT_FALSE(ClipboardLimits::acceptsText(262'145));
  EXPECT_TRUE(ClipboardLimits::acceptsImage(16'777'216));
  EXPECT_FALSE(ClipboardLimits::acceptsImage(16'777'217));
  EXPECT_EQ(ClipboardLimits::imageDirectoryBudget, 262'144'000);
  // Descriptions use decimal units although the caps are powers of two: 262,145 bytes read as 262
  // KB, not 256.
  EXPECT_EQ(ClipboardLimits::describe(262'145), "262 KB");
  EXPECT_EQ(ClipboardLimits::describe(16'777'217), "16.8 MB");
}

TEST(ClipboardItem, JsonForm) {
  ClipboardItem item = textItem("a/b \"c\"", "Notes");
  item.sourceBundleID = "com.acme.notes";
  // A quarter second is exact in binary, so the stored milliseconds come out as the whole number
  // 1700000000250.
  item.copiedAt = 1700000000.25;
  item.copyCount = 3;
  item.pinned = true;
  // The whole string is compared, which fixes the sorted keys, the escaped slash and the payload
  // as an object whose single key names its kind.
  EXPECT_EQ(Json::write(item.toJson()),
            "{\"copiedAt\":1700000000250,\"copyCount\":3,\"fingerprint\":\"" + item.fingerprint +
                "\",\"id\":\"6BA7B810-9DAD-41D1-80B4-00C04FD430C8\",\"payload\":{\"text\":{\"_0\":\"a\\/b "
                "\\\"c\\\"\"}},\"pinned\":true,\"sourceAppName\":\"Notes\",\"sourceBundleID\":\"com.acme.notes\"}");
  EXPECT_EQ(ClipboardItem::fromJson(item.toJson()), item);
  // These items have no app name or bundle identifier, so the round trip also covers absent
  // optionals.
  for (const ClipboardItem& other : {imageItem(640, 480), fileItem("/tmp/x.pdf")}) {
    EXPECT_EQ(ClipboardItem::fromJson(other.toJson()), other);
  }
  EXPECT_EQ(Json::write(imageItem(640, 480).toJson()["payload"]),
            "{\"image\":{\"file\":\"6BA7B810-9DAD-41D1-80B4-00C04FD430C8.png\",\"height\":480,\"width\":640}}");
}

TEST(ClipboardItem, JsonDecoding) {
  // Holds every required key except the id and the payload, which each case supplies itself.
  const std::string base = "\"copiedAt\":1500.5,\"copyCount\":2,\"fingerprint\":\"f\",\"pinned\":false";
  const auto decode = [&](const std::string& rest) {
    return ClipboardItem::fromJson(Json::parse("{" + base + "," + rest + "}"));
  };
  // Any case of UUID is read and kept upper-case; unknown keys are ignored;
  // a null optional is absent.
  const ClipboardItem item = decode(
      "\"id\":\"6ba7b810-9dad-41d1-80b4-00c04fd430c8\",\"payload\":{\"file\":{\"path\":\"\\/x\"},\"later\":{}},"
      "\"sourceAppName\":null,\"extra\":1");
  EXPECT_EQ(item.id, "6BA7B810-9DAD-41D1-80B4-00C04FD430C8");
  EXPECT_EQ(item.filePath(), "/x");
  // 1500.5 milliseconds become 1.5005 seconds, which binary cannot hold exactly, hence the
  // tolerant comparison.
  EXPECT_DOUBLE_EQ(item.copiedAt, 1.5005);
  EXPECT_EQ(item.sourceAppName, std::nullopt);

  const std::string id = "\"id\":\"6BA7B810-9DAD-41D1-80B4-00C04FD430C8\"";
  struct Bad {
    std::string rest;
    std::string error;
  };
  // Only known kinds are counted in a payload: text beside file makes two and "sound" makes none,
  // and both give the same error. The "later" key above did no harm for that reason. The remaining
  // rows check that the message names the key or type at fault.
  const std::vector<Bad> bad = {
      {id + ",\"payload\":{\"text\":{\"_0\":\"a\"},\"file\":{\"path\":\"b\"}}",
       "Invalid number of keys found, expected one."},
      {id + ",\"payload\":{\"sound\":{}}", "Invalid number of keys found, expected one."},
      {id + ",\"payload\":{\"image\":{\"file\":\"x\",\"width\":1}}", "key \"height\""},
      {id + ",\"payload\":{\"text\":{\"_0\":1}}", "key \"_0\""},
      {"\"id\":\"not-a-uuid\",\"payload\":{\"text\":{\"_0\":\"a\"}}", "UUID"},
      {"\"payload\":{\"text\":{\"_0\":\"a\"}}", "key \"id\""},
  };
  for (const Bad& b : bad) {
    try {
      decode(b.rest);
      ADD_FAILURE() << "decoded: " << b.rest;
    } catch (const DecodingError& error) {
      // A search for a fragment leaves the rest of the message free to change.
      EXPECT_NE(std::string(error.what()).find(b.error), std::string::npos) << error.what();
    }
  }
  // Here the shared fields are left out altogether, so an id and a payload alone are not enough.
  EXPECT_THROW(ClipboardItem::fromJson(Json::parse("{" + id + ",\"payload\":{\"text\":{\"_0\":\"a\"}}}")),
               DecodingError);
  // A required key of the wrong type is refused just like a missing one.
  EXPECT_THROW(ClipboardItem::fromJson(Json::parse(
                   "{\"copiedAt\":\"today\",\"copyCount\":2,\"fingerprint\":\"f\",\"pinned\":false," + id +
                   ",\"payload\":{\"text\":{\"_0\":\"a\"}}}")),
               DecodingError);
}

}  // namespace
}  // namespace vantrel
