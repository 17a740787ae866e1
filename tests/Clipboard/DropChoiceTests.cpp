// The drop box: which chips a drop gets, the words of each chip, the names of
// the files a chip makes and the sentence about its failures.
#include <gtest/gtest.h>

#include <unordered_set>

#include "VantrelCore/Clipboard/DropNames.hpp"
#include "VantrelCore/Clipboard/DropOffer.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using Names = std::vector<std::string>;
using C = DropChoice;
using S = DropSource;

// Turns a chip into a short string so that expected lists can be written as plain text. The name
// comes from the variant's position, and the three chips that carry a format add its raw value, so
// C::Pages{PictureFormat::png} becomes "pages(png)".
std::string describe(const DropChoice& choice) {
  // The order here must follow the order of the variant's alternatives, because position() is used
  // as a plain index with no range check. A new chip needs its name at the same place: left out of
  // the middle it shifts the later names, and left out at the end it makes the read run past the
  // array.
  static const char* const names[] = {"picture",  "onePDF",   "pages",      "textFile",   "mp4",        "gif",
                                      "soundOnly", "audio",   "documentPDF", "rtf",       "zip",        "smaller",
                                      "cutOut",   "copyText", "noLocation", "splitPages", "noSound",    "writeItOut",
                                      "notesFromIt", "nameInOrder"};
  std::string out = names[choice.position()];
  // get_if gives null when another alternative is held, so at most one of these branches runs and
  // chips without a format keep the bare name.
  if (const auto* picture = std::get_if<C::Picture>(&choice.value)) {
    out += "(" + std::string(PictureFormats::rawValue(picture->format)) + ")";
  } else if (const auto* pages = std::get_if<C::Pages>(&choice.value)) {
    out += "(" + std::string(PictureFormats::rawValue(pages->format)) + ")";
  } else if (const auto* audio = std::get_if<C::Audio>(&choice.value)) {
    out += "(" + std::string(AudioFormats::rawValue(audio->format)) + ")";
  }
  return out;
}

// Describes a whole list in order, so comparing two results checks both which chips are present
// and their sequence, and a mismatch prints readable names.
Names describe(const std::vector<DropChoice>& choices) {
  Names out;
  for (const auto& choice : choices) out.push_back(describe(choice));
  return out;
}

// Every chip, in declared order.
std::vector<DropChoice> everyChoice() {
  // ActionsAndHashing checks that entry i has position i, so a new chip has to go in at its
  // declared place. The formats matter there too: its expected set size depends on avif, png and
  // m4a being the ones used here.
  return {C::Picture{PictureFormat::avif}, C::OnePDF{}, C::Pages{PictureFormat::png}, C::TextFile{}, C::MP4{},
          C::GIF{}, C::SoundOnly{}, C::Audio{AudioFormat::m4a}, C::DocumentPDF{}, C::RTF{}, C::Zip{}, C::Smaller{},
          C::CutOut{}, C::CopyText{}, C::NoLocation{}, C::SplitPages{}, C::NoSound{}, C::WriteItOut{},
          C::NotesFromIt{}, C::NameInOrder{}};
}

// Localized holds one table shared by the whole process. Clearing it before a test makes the
// English texts come out, and clearing it afterwards, which gtest does even when an expectation
// failed, keeps the Spanish table of one test from changing the texts seen by the next.
class DropTexts : public ::testing::Test {
 protected:
  void SetUp() override { Localized::clearTable(); }
  void TearDown() override { Localized::clearTable(); }
};

// An empty format stands for a file whose kind is known but whose format is not. The offer treats
// that differently from a known format, so the cases below need both.
S picture(std::optional<PictureFormat> format) { return S::Picture{format}; }
S audio(std::optional<AudioFormat> format) { return S::Audio{format}; }
S document(std::optional<DocumentFormat> format) { return S::Document{format}; }
// The flag decides whether the mp4 chip is worth offering: it is left out when the dropped videos
// are MP4s already.
S video(bool isMP4) { return S::Video{isMP4}; }

// Builds a limited set of abilities. The set holds type identifiers such as "public.png", not file
// extensions. The three flags are all bool, so swapping two in a call still compiles; their order
// is cutting out, writing out, taking notes.
DropAbilities with(std::set<std::string> writable, bool cutsOut, bool writesOut, bool takesNotes) {
  return {std::move(writable), cutsOut, writesOut, takesNotes};
}

// The lookup ignores case and accepts several spellings of one format, such as "aif", "AIFC" and
// "aiff". It matches the whole extension, so "m4" is not taken for "m4a", and an unknown or empty
// extension gives nullopt instead of a default.
TEST(DropFormatsTest, AudioAndDocumentFormatsByExtension) {
  struct AudioCase {
    std::string extension;
    std::optional<AudioFormat> format;
  };
  for (const auto& c : std::vector<AudioCase>{{"m4a", AudioFormat::m4a},   {"M4A", AudioFormat::m4a},
                                              {"wav", AudioFormat::wav},   {"Wave", AudioFormat::wav},
                                              {"aif", AudioFormat::aiff},  {"AIFC", AudioFormat::aiff},
                                              {"aiff", AudioFormat::aiff}, {"mp3", std::nullopt},
                                              {"m4", std::nullopt},        {"", std::nullopt}}) {
    EXPECT_EQ(AudioFormats::ofFileExtension(c.extension), c.format) << c.extension;
  }
  struct DocumentCase {
    std::string extension;
    std::optional<DocumentFormat> format;
  };
  // "pages" and "pdf" give nullopt on purpose: a PDF is a source kind of its own, S::PDF, and not
  // a document format.
  for (const auto& c : std::vector<DocumentCase>{{"doc", DocumentFormat::word},  {"DOCX", DocumentFormat::word},
                                                 {"odt", DocumentFormat::word},  {"rtf", DocumentFormat::rtf},
                                                 {"RTFD", DocumentFormat::rtf},  {"txt", DocumentFormat::text},
                                                 {"text", DocumentFormat::text}, {"md", DocumentFormat::text},
                                                 {"Markdown", DocumentFormat::text}, {"pages", std::nullopt},
                                                 {"pdf", std::nullopt},          {"", std::nullopt}}) {
    EXPECT_EQ(DocumentFormats::ofFileExtension(c.extension), c.format) << c.extension;
  }
  // Raw values are a separate, stricter vocabulary from extensions. "aif" finds AIFF as an
  // extension but not as a raw value, and "doc" likewise finds Word only as an extension.
  EXPECT_EQ(AudioFormats::fromRawValue("aiff"), AudioFormat::aiff);
  EXPECT_EQ(AudioFormats::fromRawValue("aif"), std::nullopt);
  EXPECT_EQ(AudioFormats::label(AudioFormat::aiff), "AIFF");
  EXPECT_EQ(AudioFormats::fileExtension(AudioFormat::wav), "wav");
  EXPECT_EQ(DocumentFormats::fromRawValue("word"), DocumentFormat::word);
  EXPECT_EQ(DocumentFormats::fromRawValue("doc"), std::nullopt);
}

// Runs a table of drops through DropOffer::make. The offer depends on the kinds of the sources, on
// whether they share a format, on how many there are and on the abilities, so the rows mostly
// differ from a neighbour in one of these.
TEST(DropOfferTest, ChipsForEachKindOfDrop) {
  const auto everything = DropAbilities::everything();
  // Lambdas keep the rows short and give a fresh source per use, so one drop can hold several of
  // the same kind.
  const auto png = [] { return picture(PictureFormat::png); };
  const auto jpeg = [] { return picture(PictureFormat::jpeg); };
  // One row: the drop and the abilities go in, and the two chip lists and the file count are
  // expected out. The lists hold the strings made by describe, so their order counts.
  struct Case {
    std::string name;
    std::vector<DropSource> sources;
    DropAbilities abilities;
    Names formats;
    Names actions;
    long long count;
  };
  // A picture format is left out when the whole drop already has it, which is why three JPEGs get
  // these seven. A JPEG with a PNG gets all eight, and so does a picture of unknown format, since
  // nothing shows that a copy would be pointless. The sequence is the one the offer must use, with
  // JPEG first when present.
  const Names picturesButJpeg = {"picture(png)", "picture(heic)", "picture(webp)", "picture(avif)",
                                 "picture(tiff)", "picture(gif)",  "picture(bmp)"};
  Names allPictures = picturesButJpeg;
  allPictures.insert(allPictures.begin(), "picture(jpeg)");
  // Takes the list by value and returns the changed copy, so the shared lists above stay as they
  // are for the next row.
  const auto then = [](Names names, const std::string& last) {
    names.push_back(last);
    return names;
  };
  // Abilities filter chips that need a writer or a recogniser: with only "public.jpeg" writable a
  // PNG gets just picture(jpeg), and without cutsOut the cutOut chip goes. Chips such as onePDF,
  // gif and zip stay even with no abilities at all. Numbers matter too: nameInOrder needs two
  // files and no folder among them, notesFromIt needs exactly one recording, and one PDF gets no
  // onePDF chip while two do. A mixed drop falls back to zip, with onePDF added when it consists
  // of pictures, documents and PDFs.
  const std::vector<Case> cases = {
      // Pictures.
      {"three JPEGs", {jpeg(), jpeg(), jpeg()}, everything, then(picturesButJpeg, "onePDF"),
       {"smaller", "cutOut", "copyText", "noLocation", "nameInOrder"}, 3},
      {"a JPEG and a PNG", {jpeg(), png()}, everything, then(allPictures, "onePDF"),
       {"smaller", "cutOut", "copyText", "noLocation", "nameInOrder"}, 2},
      {"one picture of unknown format", {picture(std::nullopt)}, everything, then(allPictures, "onePDF"),
       {"smaller", "cutOut", "copyText", "noLocation"}, 1},
      {"a known and an unknown picture", {png(), picture(std::nullopt)}, everything, then(allPictures, "onePDF"),
       {"smaller", "cutOut", "copyText", "noLocation", "nameInOrder"}, 2},
      {"no background removal", {png()}, with({"public.jpeg"}, false, true, true), {"picture(jpeg)", "onePDF"},
       {"smaller", "copyText", "noLocation"}, 1},
      {"nothing writable", {png()}, DropAbilities{}, {"onePDF"}, {"smaller", "copyText", "noLocation"}, 1},
      // PDFs.
      {"one PDF with PNG writable", {S::PDF{}}, with({"public.png"}, false, false, false), {"pages(png)", "textFile"},
       {"smaller", "copyText", "splitPages"}, 1},
      {"two PDFs", {S::PDF{}, S::PDF{}}, everything, {"pages(jpeg)", "pages(png)", "pages(tiff)", "textFile", "onePDF"},
       {"smaller", "copyText", "splitPages", "nameInOrder"}, 2},
      {"a PDF, only HEIC writable", {S::PDF{}}, with({"public.heic"}, true, true, true), {"textFile"},
       {"smaller", "copyText", "splitPages"}, 1},
      // Videos.
      {"two MP4s", {video(true), video(true)}, everything, {"gif", "soundOnly"}, {"smaller", "noSound", "nameInOrder"},
       2},
      {"a MOV and an MP4", {video(false), video(true)}, everything, {"mp4", "gif", "soundOnly"},
       {"smaller", "noSound", "nameInOrder"}, 2},
      {"one MOV", {video(false)}, DropAbilities{}, {"mp4", "gif", "soundOnly"}, {"smaller", "noSound"}, 1},
      // Sound files.
      {"one WAV", {audio(AudioFormat::wav)}, everything, {"audio(m4a)", "audio(aiff)"}, {"writeItOut", "notesFromIt"},
       1},
      {"two WAVs", {audio(AudioFormat::wav), audio(AudioFormat::wav)}, everything, {"audio(m4a)", "audio(aiff)"},
       {"writeItOut", "nameInOrder"}, 2},
      {"an unknown recording, nothing able", {audio(std::nullopt)}, DropAbilities{},
       {"audio(m4a)", "audio(wav)", "audio(aiff)"}, {}, 1},
      {"notes without writing out", {audio(AudioFormat::m4a)}, with({}, false, false, true),
       {"audio(wav)", "audio(aiff)"}, {"notesFromIt"}, 1},
      {"an M4A and a WAV", {audio(AudioFormat::m4a), audio(AudioFormat::wav)}, with({}, false, false, true),
       {"audio(m4a)", "audio(wav)", "audio(aiff)"}, {"nameInOrder"}, 2},
      // Documents.
      {"two text files", {document(DocumentFormat::text), document(DocumentFormat::text)}, everything,
       {"documentPDF", "rtf", "onePDF"}, {"copyText", "nameInOrder"}, 2},
      {"one RTF", {document(DocumentFormat::rtf)}, everything, {"documentPDF", "textFile"}, {"copyText"}, 1},
      {"a Word file and an RTF", {document(DocumentFormat::word), document(DocumentFormat::rtf)}, everything,
       {"documentPDF", "textFile", "rtf", "onePDF"}, {"copyText", "nameInOrder"}, 2},
      {"an unknown document", {document(std::nullopt)}, everything, {"documentPDF", "textFile", "rtf"}, {"copyText"},
       1},
      // Mixed drops, folders and other files.
      {"a single folder", {S::Folder{}}, everything, {"zip"}, {}, 1},
      {"two folders", {S::Folder{}, S::Folder{}}, everything, {"zip"}, {}, 2},
      {"a folder and a photo", {S::Folder{}, png()}, everything, {"zip"}, {}, 2},
      {"a photo and a PDF", {png(), S::PDF{}}, everything, {"zip", "onePDF"}, {"nameInOrder"}, 2},
      {"a photo, a document and a PDF", {png(), document(DocumentFormat::word), S::PDF{}}, DropAbilities{},
       {"zip", "onePDF"}, {"nameInOrder"}, 3},
      {"a photo and a video", {png(), video(true)}, everything, {"zip"}, {"nameInOrder"}, 2},
      {"two other files", {S::Other{}, S::Other{}}, everything, {"zip"}, {"nameInOrder"}, 2},
      {"a recording and another file", {audio(AudioFormat::wav), S::Other{}}, everything, {"zip"}, {"nameInOrder"}, 2},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure message, since the expectations below are shared by the
    // whole table.
    SCOPED_TRACE(c.name);
    const auto offer = DropOffer::make(c.sources, c.abilities);
    EXPECT_EQ(describe(offer.formats), c.formats);
    EXPECT_EQ(describe(offer.actions), c.actions);
    EXPECT_EQ(offer.count, c.count);
    // all() must be the formats followed by the actions, so the expected list is joined in that
    // order instead of being written out again per row.
    Names all = c.formats;
    all.insert(all.end(), c.actions.begin(), c.actions.end());
    EXPECT_EQ(describe(offer.all()), all);
    // isAction() and the list a chip is put in are decided separately, so both are checked to
    // agree. A chip moved from one list to the other needs both changed.
    for (const auto& choice : offer.formats) EXPECT_FALSE(choice.isAction()) << describe(choice);
    for (const auto& choice : offer.actions) EXPECT_TRUE(choice.isAction()) << describe(choice);
  }
}

// A single file of no known kind gets no chips, although two such files get a zip and a single
// folder does too.
TEST(DropOfferTest, NothingForNoFilesOrOneFileOfNoKnownKind) {
  for (const auto& sources : std::vector<std::vector<DropSource>>{{}, {S::Other{}}}) {
    const auto offer = DropOffer::make(sources, DropAbilities::everything());
    EXPECT_EQ(offer, DropOffer::none());
    EXPECT_TRUE(offer.isEmpty());
    // The count is 0 even for the drop that holds one file: an empty offer equals none() and does
    // not carry the number of files along.
    EXPECT_EQ(offer.count, 0);
  }
}

TEST(DropOfferTest, EverythingCanWriteEachPictureFormat) {
  const auto everything = DropAbilities::everything();
  // The size check catches an extra identifier, which the loop below would miss, as it only looks
  // for the expected ones.
  EXPECT_EQ(everything.writablePictures.size(), 8u);
  for (const auto format : PictureFormats::all) {
    EXPECT_TRUE(everything.writablePictures.contains(std::string(PictureFormats::typeIdentifier(format))));
  }
  EXPECT_TRUE(everything.cutsOut && everything.writesOut && everything.takesNotes);
}

TEST(DropChoiceTest, ActionsAndHashing) {
  const auto all = everyChoice();
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].position(), i);
    // Smaller sits at position 11 and is the first action, so the eleven chips at 0 to 10 are
    // formats. A format chip added later has to be declared before Smaller or this boundary
    // breaks.
    EXPECT_EQ(all[i].isAction(), i >= 11) << describe(all[i]);
  }
  // The set starts with 20 different chips. picture(png) is new because the list holds
  // picture(avif), which makes 21. pages(png) and audio(m4a) are in the list already and add
  // nothing. Equality and hash must therefore take in both the alternative and its format.
  std::unordered_set<DropChoice> seen(all.begin(), all.end());
  seen.insert(C::Picture{PictureFormat::png});
  seen.insert(C::Pages{PictureFormat::png});  // the same payload in another case
  seen.insert(C::Audio{AudioFormat::m4a});    // already there
  EXPECT_EQ(seen.size(), 21u);
  EXPECT_EQ(seen.count(C::Audio{AudioFormat::m4a}), 1u);  // found by hash from another value
  // The GIF caption and note below spell out "first 10 seconds", so a change here has to reach
  // those texts as well.
  EXPECT_EQ(C::gifSeconds, 10);
}

// The count passed to label() changes the text of OnePDF and is there for that chip; DocumentPDF
// still reads "PDF" for three files. JPEG shows as "JPG", unlike its raw value "jpeg".
TEST_F(DropTexts, Labels) {
  struct Case {
    DropChoice choice;
    long long count;
    std::string label;
  };
  const std::vector<Case> cases = {
      {C::Picture{PictureFormat::jpeg}, 2, "JPG"},  {C::Pages{PictureFormat::webp}, 1, "WebP"},
      {C::Audio{AudioFormat::aiff}, 1, "AIFF"},    {C::OnePDF{}, 1, "PDF"},
      {C::OnePDF{}, 2, "One PDF"},                 {C::OnePDF{}, 0, "One PDF"},  // exactly one reads "PDF"
      {C::TextFile{}, 1, "Text file"},             {C::MP4{}, 1, "MP4"},
      {C::GIF{}, 1, "GIF"},                        {C::SoundOnly{}, 1, "M4A (sound only)"},
      {C::DocumentPDF{}, 3, "PDF"},                {C::RTF{}, 1, "RTF"},
      {C::Zip{}, 4, "Zip"},                        {C::Smaller{}, 1, "Smaller"},
      {C::CutOut{}, 1, "Remove background"},       {C::CopyText{}, 1, "Copy text"},
      {C::NoLocation{}, 1, "No location"},         {C::SplitPages{}, 1, "Split pages"},
      {C::NoSound{}, 1, "No sound"},               {C::WriteItOut{}, 1, "Write it out"},
      {C::NotesFromIt{}, 1, "Notes from it"},      {C::NameInOrder{}, 2, "Name in order"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.choice.label(c.count), c.label) << describe(c.choice);
}

// The article follows the sound of the format's name, not its first letter: "an M4A", "an MP4" and
// "an RTF", but "a HEIC" and "a WAV". Some chips have the same caption for one file and for
// several.
TEST_F(DropTexts, CaptionsForOneAndForMore) {
  struct Case {
    DropChoice choice;
    std::string one;   // count 1; also read for 0 and negative counts
    std::string more;  // count 4
  };
  const std::vector<Case> cases = {
      {C::Picture{PictureFormat::avif}, "Make an AVIF copy", "Make 4 AVIF copies"},
      {C::Picture{PictureFormat::heic}, "Make a HEIC copy", "Make 4 HEIC copies"},
      {C::Picture{PictureFormat::jpeg}, "Make a JPG copy", "Make 4 JPG copies"},
      {C::Pages{PictureFormat::png}, "Make a PNG of each page", "Make a PNG of each page"},
      {C::Pages{PictureFormat::avif}, "Make an AVIF of each page", "Make an AVIF of each page"},
      {C::Audio{AudioFormat::m4a}, "Make an M4A copy", "Make 4 M4A copies"},
      {C::Audio{AudioFormat::wav}, "Make a WAV copy", "Make 4 WAV copies"},
      {C::OnePDF{}, "Make a PDF of it", "Put all 4 in one PDF"},
      {C::TextFile{}, "Make a text file of the words in it", "Make a text file of the words in each"},
      {C::MP4{}, "Make an MP4 copy", "Make 4 MP4 copies"},
      {C::GIF{}, "Make a GIF of it (first 10 seconds)", "Make a GIF of it (first 10 seconds)"},
      {C::SoundOnly{}, "Keep only the sound, as an M4A", "Keep only the sound, as an M4A"},
      {C::DocumentPDF{}, "Make a PDF copy", "Make 4 PDF copies"},
      {C::RTF{}, "Make an RTF copy", "Make 4 RTF copies"},
      {C::Zip{}, "Put it in a zip", "Put all 4 in one zip"},
      {C::Smaller{}, "Make a smaller copy, good for email", "Make 4 smaller copies"},
      {C::CutOut{}, "Remove the background, leaving it see-through", "Remove the background, leaving it see-through"},
      {C::CopyText{}, "Copy the words in it, to paste anywhere", "Copy the words in it, to paste anywhere"},
      {C::NoLocation{}, "Make a copy without where it was taken", "Make a copy without where it was taken"},
      {C::SplitPages{}, "Make a PDF of each page", "Make a PDF of each page"},
      {C::NoSound{}, "Make a copy with no sound", "Make 4 copies with no sound"},
      {C::WriteItOut{}, "Write out what's said, to paste anywhere", "Write out what's said, to paste anywhere"},
      {C::NotesFromIt{}, "Get notes from it, the way a call gets them", "Get notes from it, the way a call gets them"},
      {C::NameInOrder{}, "Copy them named in order: 1, 2, 3\u2026", "Copy them named in order: 1, 2, 3\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.choice));
    EXPECT_EQ(c.choice.caption(1), c.one);
    EXPECT_EQ(c.choice.caption(0), c.one);
    // Counts below one take the singular text, so an empty or odd count cannot produce wording
    // such as "Make -3 copies". The plural starts at two.
    EXPECT_EQ(c.choice.caption(-3), c.one);
    EXPECT_EQ(c.choice.caption(4), c.more);
  }
  EXPECT_EQ(C(C::OnePDF{}).caption(2), "Put all 2 in one PDF");  // two is already "more"
}

// These texts are shown while the work runs. Chips that make files end in "on the shelf";
// copyText, writeItOut and notesFromIt do not, which fits OutputNames, where those three give no
// file names.
TEST_F(DropTexts, NotesWhileWorking) {
  struct Case {
    DropChoice choice;
    std::string one;
    std::string more;  // count 3
  };
  const std::vector<Case> cases = {
      {C::Picture{PictureFormat::png}, "Making a PNG copy on the shelf", "Making 3 PNG copies on the shelf"},
      {C::Audio{AudioFormat::aiff}, "Making an AIFF copy on the shelf", "Making 3 AIFF copies on the shelf"},
      {C::MP4{}, "Making an MP4 copy on the shelf", "Making 3 MP4 copies on the shelf"},
      {C::DocumentPDF{}, "Making a PDF copy on the shelf", "Making 3 PDF copies on the shelf"},
      {C::RTF{}, "Making an RTF copy on the shelf", "Making 3 RTF copies on the shelf"},
      {C::Pages{PictureFormat::tiff}, "Making a TIFF of each page on the shelf",
       "Making a TIFF of each page on the shelf"},
      {C::Pages{PictureFormat::avif}, "Making an AVIF of each page on the shelf",
       "Making an AVIF of each page on the shelf"},
      {C::OnePDF{}, "Making a PDF of it on the shelf", "Putting all 3 in one PDF on the shelf"},
      {C::TextFile{}, "Making a text file of the words in it on the shelf",
       "Making a text file of the words in each on the shelf"},
      {C::GIF{}, "Making a GIF of it (first 10 seconds) on the shelf",
       "Making a GIF of it (first 10 seconds) on the shelf"},
      {C::SoundOnly{}, "Keeping only the sound on the shelf", "Keeping only the sound on the shelf"},
      {C::Zip{}, "Putting it in a zip on the shelf", "Putting all 3 in one zip on the shelf"},
      {C::Smaller{}, "Making a smaller copy on the shelf", "Making 3 smaller copies on the shelf"},
      {C::CutOut{}, "Removing the background on the shelf", "Removing the background on the shelf"},
      {C::CopyText{}, "Reading the words, then they're yours to paste",
       "Reading the words, then they're yours to paste"},
      {C::NoLocation{}, "Making a copy without where it was taken on the shelf",
       "Making a copy without where it was taken on the shelf"},
      {C::SplitPages{}, "Making a PDF of each page on the shelf", "Making a PDF of each page on the shelf"},
      {C::NoSound{}, "Making a copy with no sound on the shelf", "Making 3 copies with no sound on the shelf"},
      {C::WriteItOut{}, "Listening, then the words are yours to paste",
       "Listening, then the words are yours to paste"},
      {C::NotesFromIt{}, "Getting notes from it, in Calls", "Getting notes from it, in Calls"},
      {C::NameInOrder{}, "Copying them named in order on the shelf", "Copying them named in order on the shelf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.choice));
    EXPECT_EQ(c.choice.note(1), c.one);
    // Zero takes the singular text here as well, the same rule as for captions.
    EXPECT_EQ(c.choice.note(0), c.one);
    EXPECT_EQ(c.choice.note(3), c.more);
  }
}

// The English pattern itself is the lookup key, placeholders included, and the values go in after
// the lookup. Rewording an English text therefore also changes the key that a translation has to
// use.
TEST_F(DropTexts, TextsAreLookedUpByTheirEnglishKeys) {
  // %lld takes the count and %@ the format's name, so "Make %lld %@ copies" with 5 and PNG gives
  // "Hacer 5 copias PNG". In the byte escapes, a hex escape swallows as many hex digits as follow
  // it; these end correctly because the next letters, s and o, are not hex digits.
  Localized::setTable("es", {{"Make an %@ copy", "Hacer una copia %@"},
                             {"Make %lld %@ copies", "Hacer %lld copias %@"},
                             {"Putting all %lld in one zip on the shelf", "Juntando los %lld en un zip"},
                             {"Smaller", "M\xc3\xa1s peque\xc3\xb1o"},
                             {"One PDF", "Un PDF"}});
  // The outer C(...) is needed because C::MP4 is just one alternative; caption, note and label
  // belong to DropChoice.
  EXPECT_EQ(C(C::MP4{}).caption(1), "Hacer una copia MP4");
  EXPECT_EQ(C(C::Picture{PictureFormat::png}).caption(5), "Hacer 5 copias PNG");
  EXPECT_EQ(C(C::Zip{}).note(7), "Juntando los 7 en un zip");
  EXPECT_EQ(C(C::Smaller{}).label(1), "M\xc3\xa1s peque\xc3\xb1o");
  // Two files give "One PDF", which is a phrase with an entry in the table, while one file gives
  // the bare format name.
  EXPECT_EQ(C(C::OnePDF{}).label(2), "Un PDF");
  EXPECT_EQ(C(C::OnePDF{}).label(1), "PDF");   // a format's name is not looked up
  EXPECT_EQ(C(C::Zip{}).label(1), "Zip");
}

// Names come from the source's base, a suffix or extension set by the chip, and a number when the
// result is taken. The rows also cover odd input: an empty name becomes "File", a path is cut to
// its last component and a carriage return turns into "-".
TEST_F(DropTexts, OutputNames) {
  // An empty optional means no restriction, so the source's extension is kept whatever it is, and
  // a source without one gets none. That differs from an empty set, which would be a restriction.
  const std::optional<std::set<std::string>> everyExtension;
  // The entries are lower case, yet "IMG_1.HEIC" matches "heic" and keeps its capitals in the new
  // name.
  const std::optional<std::set<std::string>> common = std::set<std::string>{"jpg", "jpeg", "png", "heic"};
  const std::optional<std::set<std::string>> onlyJpg = std::set<std::string>{"jpg"};
  struct Case {
    std::string name;
    Names sources;
    DropChoice choice;
    // Names already present in the destination. Names given out earlier in the same call count as
    // taken too, so A.heic and A.jpg turned into PNG become "A.png" and "A 2.png".
    std::set<std::string> existing;
    std::optional<std::set<std::string>> keeps;
    Names names;
  };
  // The naming in order shows how the steps combine. The base "Trip" comes from the first file and
  // the extension from each file's own name, so "b.png" becomes "Trip 2.png". That name exists, so
  // the collision number is added after it: "Trip 2 2.png". The third file has no extension and
  // becomes "Trip 3". Page folders follow the same collision rule: with "Report pages" present,
  // two reports get numbers 2 and 3.
  const std::vector<Case> cases = {
      {"smaller keeps a listed extension in its own spelling", {"IMG_1.HEIC"}, C::Smaller{}, {}, common,
       {"IMG_1 (smaller).HEIC"}},
      {"smaller falls back", {"IMG_1.HEIC"}, C::Smaller{}, {}, onlyJpg, {"IMG_1 (smaller).jpg"}},
      {"no keeps, no extension", {"IMG_1"}, C::Smaller{}, {}, everyExtension, {"IMG_1 (smaller)"}},
      {"keeps given, no extension: the fallback", {"IMG_1"}, C::NoLocation{}, {}, common, {"IMG_1 (no location).jpg"}},
      {"no sound keeps", {"Clip.MOV"}, C::NoSound{}, {}, everyExtension, {"Clip (no sound).MOV"}},
      {"sound only", {"Clip.mov"}, C::SoundOnly{}, {}, common, {"Clip (sound).m4a"}},
      {"cut out", {"Dog.jpeg"}, C::CutOut{}, {}, onlyJpg, {"Dog (no background).png"}},
      {"zip of one", {"Notes.txt"}, C::Zip{}, {}, everyExtension, {"Notes.zip"}},
      {"zip of three", {"Notes.txt", "b.png", "c"}, C::Zip{}, {}, everyExtension, {"Notes and more.zip"}},
      {"zip of none", {}, C::Zip{}, {}, everyExtension, {}},
      {"one PDF", {"a.png", "b.png"}, C::OnePDF{}, {}, everyExtension, {"a.pdf"}},
      {"one PDF of none", {}, C::OnePDF{}, {}, everyExtension, {}},
      {"empty name", {""}, C::TextFile{}, {}, everyExtension, {"File.txt"}},
      {"copy text makes no file", {"a.pdf", "b.pdf"}, C::CopyText{}, {}, everyExtension, {}},
      {"write it out makes no file", {"a.m4a"}, C::WriteItOut{}, {}, everyExtension, {}},
      {"notes make no file", {"a.m4a"}, C::NotesFromIt{}, {}, everyExtension, {}},
      {"an existing copy", {"Photo.jpg"}, C::Picture{PictureFormat::png}, {"Photo.png"}, everyExtension,
       {"Photo 2.png"}},
      {"two sources of one base", {"A.heic", "A.jpg"}, C::Picture{PictureFormat::png}, {}, everyExtension,
       {"A.png", "A 2.png"}},
      {"pages", {"Report.pdf", "Report.pdf"}, C::Pages{PictureFormat::png}, {"Report pages"}, everyExtension,
       {"Report pages 2", "Report pages 3"}},
      {"split pages", {"Deck.pdf"}, C::SplitPages{}, {}, everyExtension, {"Deck pages"}},
      {"name in order carries the first base", {"Trip.jpg", "b.png", "c"}, C::NameInOrder{}, {"Trip 2.png"},
       everyExtension, {"Trip 1.jpg", "Trip 2 2.png", "Trip 3"}},
      {"audio", {"Talk.wav"}, C::Audio{AudioFormat::aiff}, {}, everyExtension, {"Talk.aiff"}},
      {"document PDF", {"Letter.docx"}, C::DocumentPDF{}, {}, everyExtension, {"Letter.pdf"}},
      {"RTF", {"Letter.docx"}, C::RTF{}, {}, everyExtension, {"Letter.rtf"}},
      {"MP4 and GIF", {"a.mov"}, C::MP4{}, {}, everyExtension, {"a.mp4"}},
      {"a dotfile has no extension", {".hidden"}, C::GIF{}, {}, everyExtension, {".hidden.gif"}},
      {"a path keeps only its last component", {"../../x.png"}, C::Picture{PictureFormat::jpeg}, {}, everyExtension,
       {"x.jpg"}},
      {"control characters", {"a\rb.png"}, C::Smaller{}, {}, everyExtension, {"a-b (smaller).png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument is the fallback extension. It is used when a restriction is given and the
    // source's extension is not in it or is missing: HEIC with only "jpg" allowed gives "IMG_1
    // (smaller).jpg". Chips with a fixed type ignore it, so a cut-out is a PNG even then.
    EXPECT_EQ(DropNames::names(c.sources, c.choice, c.existing, c.keeps, "jpg"), c.names);
  }
}

// Failures alone decide whether there is a message; two smaller copies made beside one failure
// still report that failure. One failure is introduced by its file name, several by their number,
// and then just the first reason is given.
TEST_F(DropTexts, WorkMessageNamesTheChipForOneFile) {
  const std::string& unreadable = DropWorkResult::unreadable();
  struct Case {
    // Holds the chip, the number of files made, the failures as pairs of file name and reason, and
    // an optional text such as the copied words.
    DropWorkResult result;
    std::optional<std::string> message;
  };
  // The message uses the chip's label for a single file, so OnePDF reads "PDF" even when three
  // files failed, not "One PDF".
  const std::vector<Case> cases = {
      {{C::OnePDF{}, 0, {}, std::nullopt}, std::nullopt},  // nothing made, nothing failed
      {{C::OnePDF{}, 0, {{"x.png", unreadable}}, std::nullopt}, "x.png: PDF didn't work. This Mac couldn't open it."},
      {{C::OnePDF{}, 0, {{"a", "First."}, {"b", "Second."}, {"c", "Third."}}, std::nullopt},
       "3 files: PDF didn't work. First."},
      {{C::Smaller{}, 2, {{"big.png", DropWorkResult::alreadySmall()}}, std::nullopt},
       "big.png: Smaller didn't work. It's already about as small as it gets."},
      {{C::CopyText{}, 0, {{"scan.pdf", DropWorkResult::noWords()}}, "words"},
       "scan.pdf: Copy text didn't work. There were no words in it to copy."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.message(), c.message);
}

// These sentences are placed unchanged after "didn't work." in the message, so each has to stand
// as a full sentence with its own capital and full stop. The fixture's empty table is what makes
// the English wording come out here.
TEST_F(DropTexts, ReasonTexts) {
  EXPECT_EQ(DropWorkResult::unreadable(), "This Mac couldn't open it.");
  EXPECT_EQ(DropWorkResult::unwritable(), "This Mac couldn't write that.");
  EXPECT_EQ(DropWorkResult::noWords(), "There were no words in it to copy.");
  EXPECT_EQ(DropWorkResult::noSpeech(), "Nobody could be heard in it.");
  EXPECT_EQ(DropWorkResult::noSubject(),
            "It couldn't tell what to keep. Try a photo of a person, a pet or a thing.");
  EXPECT_EQ(DropWorkResult::noSound(), "There's no sound in it.");  // a reason, not the chip's label
  EXPECT_EQ(DropWorkResult::alreadySmall(), "It's already about as small as it gets.");
}

}  // namespace
}  // namespace vantrel
