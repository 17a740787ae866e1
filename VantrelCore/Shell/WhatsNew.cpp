/*
 * Holds the release notes and works out what to tell the person after a launch. decide() filters
 * the catalogue it is given down to the unseen entries, sorts them newest first and passes them to
 * card(), whose empty result turns into Remember. Nothing here stores the last seen version: the
 * caller passes it in and acts on the returned Decision. The remaining functions serve a single
 * version: its card, its notes, its changelog address and its HTML.
 */
#include "VantrelCore/Shell/WhatsNew.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/SmallCodes.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Shell/HelpPages.hpp"

namespace vantrel::WhatsNew {

namespace {

// The English title and item texts written in the catalogue are themselves the lookup keys for
// Localized::text, so rewording one also changes its key. The items arrive by value, which lets
// their texts be replaced in place and then moved out.
Notes release(std::string_view version, std::string_view title, std::vector<Item> items) {
  for (auto& item : items) item.text = Localized::text(item.text);
  return {std::string(version), Localized::text(title), std::move(items)};
}

std::string escaped(std::string_view text) {
  // The ampersand has to be replaced first. Done last, it would also hit the ampersands of the new
  // entities, and "<" would end up as "&amp;lt;".
  std::string out = Text::replaceAll(text, "&", "&amp;");
  out = Text::replaceAll(out, "<", "&lt;");
  return Text::replaceAll(out, ">", "&gt;");
}

}  // namespace

const std::string& foldedTitle() { return Localized::kept("New since your last update"); }

const std::vector<Notes>& catalog() {
  // Built by the first call and kept until the program ends, so the returned reference stays
  // valid. C++ makes this initialisation run once even when several threads call together.
  static const std::vector<Notes> entries = {
      release("1.3.5", "Dictation stays put",
            {
                {"mic", "Dragging tabs or windows no longer starts dictation. A quick tap starts it only where you can type."},
            }),
      release("1.3.4", "Answers close the notch",
            {
                {"checkmark.bubble", "Answer an agent's question and the notch closes straight away, without growing first."},
            }),
      release("1.3.3", "Mute works on WhatsApp",
            {
                {"mic.slash", "Mute yourself on a WhatsApp call and what you say stays out of the notes."},
            }),
      release("1.3.2", "Dictation you never lose",
            {
                {"mic", "Words that land in no text box go on the clipboard, and the notch tells you. Paste them anywhere."},
            }),
      release("1.3.1", "Small fixes",
            {
                {"doc.on.clipboard", "Click something in the Last copied widget and it moves to the top, as it does in the notch."},
                {"tray.and.arrow.down", "Drag a file into the open notch and it turns to the shelf before you let go."},
            }),
      release("1.3.0", "Add-ons, and notes your way",
            {
                {"puzzlepiece.extension", "Settings › Add-ons shows what Vantrel can do. Remove what you don't use, add it back with the +."},
                {"person.2", "In meetings in the room, the loudest voice shows as you. Name people from the Calls window too."},
                {"key", "Have a Claude key? Add it in Settings › Meeting notes and your calls go to Anthropic for notes."},
                {"widget.small", "New desktop widgets: your next call, to-dos, the shelf, what you copied and your agents."},
            }),
      release("1.2.2", "Windows across your screens",
            {
                {"rectangle.grid.2x2", "Press ⌃⌥A to arrange every window on your screen so they share the space."},
                {"arrow.uturn.backward", "Put it back on any of those windows returns them all to where they were."},
            }),
      release("1.2.1", "Webinar notes and the right words",
            {
                {"headphones", "With no call on, Take Notes takes notes of the app playing sound. Headphones are fine."},
                {"mic", "Your voice goes in those notes only while that app is using your microphone."},
                {"character.cursor.ibeam", "On “Check these words”, Type it lets you write the right word. It goes in everywhere."},
                {"menubar.rectangle", "During a call, the notch's call pill keeps clear of the menu bar icons beside it."},
            }),
      release("1.2.0", "Windows in place, and a better Shelf",
            {
                {"tray.2", "Select files on the Shelf as in Finder, or drag a box over several, then drag them out together."},
                {"doc.on.clipboard", "Write it out puts what you said on the clipboard. Copied call notes paste neatly anywhere."},
                {"sparkles", "The notch opens without a bounce and hides only over full-screen video. Dictation keeps up on M1."},
            }),
      release("1.1.0", "In Spanish, with a drop box",
            {
                {"globe", "Vantrel speaks Spanish now. It follows your Mac's language, or choose one in Settings › General."},
                {"leaf", "Hold to ask and the ⌥Space bar are gone, to keep Vantrel simple. Dictation setup is one path now."},
            }),
      release("1.0.26", "Call notes by topic",
            {
                {"tray.and.arrow.down", "Files dragged onto the island now land in the tray on a monitor too."},
                {"doc.on.clipboard", "What you copy from Vantrel itself, like a call's notes, now shows in clipboard history."},
            }),
      release("1.0.25", "Who said what on calls",
            {
                {"arrow.down.circle", "For that, Vantrel downloads a voice model once, about 100 MB. Nothing about you is sent."},
                {"lock.shield", "Voices are told apart on your Mac, and no voice is remembered after the call."},
            }),
      release("1.0.24", "Discord calls, and plainer words",
            {
                {"headphones", "Discord calls are noticed now, so Vantrel offers to take notes as it does for other calls."},
                {"macwindow", "The call notes window no longer goes black partway through a long call."},
                {"clock", "Call notes show the time of day for each part, and the live card counts the minutes."},
                {"text.bubble", "Plainer words in the notch and Settings, and every stop says what to do next."},
            }),
      release("1.0.22", "Call notes, more like an app",
            {
                {"dock.rectangle", "Call notes and Settings now show in the Dock, in ⌘Tab and in Stage Manager."},
                {"person.crop.circle.badge.plus", "Name the other person during the call. Notes say \"the other person\", not Them."},
                {"bell.badge", "A Mac notification tells you when a call's notes are ready."},
                {"wrench.and.screwdriver", "Vantrel no longer quits by itself after a call. Quitting mid-notes asks first."},
            }),
      release("1.0.21", "Call notes that keep up",
            {
                {"gearshape", "Rather keep them on your Mac? Turn off Write notes online in Settings › Voice."},
                {"captions.bubble", "Words show up as they're said, and the side window tells people apart during the call."},
                {"tag", "A call with no calendar name gets a title from what it was about."},
            }),
      release("1.0.20", "Better call notes, online",
            {
                {"lock.shield", "Nobody keeps your call. Offline, or if you'd rather not, your Mac writes the notes."},
                {"gearshape", "Change your mind any time on the Voice page in Settings."},
            }),
      release("1.0.19", "Notes from your calls",
            {
                {"phone.bubble", "When a call starts, the notch offers to take notes. A summary and to-dos come when it ends."},
                {"captions.bubble", "Watch the words appear as they're said, in a small window beside the call."},
                {"gearshape", "Settings look like the notch now. Call notes can be turned off on the Voice page."},
                {"ladybug", "If Vantrel ever crashes, it can send us a report, but only if you say yes."},
            }),
      release("1.0.18", "Cleaner calls, and this note",
            {
                {"phone", "During a call, the notch shows a crisp logo of the app you're calling."},
                {"video", "A Google Meet call in your browser shows Meet's logo, even after you switch tabs."},
                {"sparkles", "After each update, this card tells you what changed. Once."},
            }),
  };
  return entries;
}

// Strict, so equal versions give false; decide() uses its negation to mean "the same or older".
bool isNewer(std::string_view version, std::string_view than) { return VersionOrder::compare(version, than) > 0; }

Decision decide(std::string_view version, const std::optional<std::string>& lastSeen, bool isFirstRun,
                const std::vector<Notes>& catalog) {
  if (version.empty()) return Decision::Nothing{};
  if (isFirstRun) {
    // This compares the exact text, not the version order. A first run with a different version
    // recorded, older or newer, still gives Remember, and no first run ever shows a card.
    if (lastSeen && *lastSeen == version) return Decision::Nothing{};
    return Decision::Remember{};
  }
  // With no last seen version outside a first run, this test passes and each entry up to the
  // running version counts as unseen.
  if (lastSeen && !isNewer(version, *lastSeen)) return Decision::Nothing{};
  std::vector<Notes> unseen;
  for (const auto& entry : catalog) {
    // The two tests keep the range above lastSeen up to and including the running version. Going
    // from 1.3.2 to 1.3.5 keeps 1.3.5, 1.3.4 and 1.3.3; 1.3.2 itself is dropped because it is not
    // newer than itself.
    if (isNewer(entry.version, version)) continue;
    if (lastSeen && !isNewer(entry.version, *lastSeen)) continue;
    unseen.push_back(entry);
  }
  // card() takes the front entry as the newest and fills its limited space from the front, so the
  // order matters. Sorting here means the caller's catalogue need not be ordered, and entries with
  // equal versions keep their given order.
  std::stable_sort(unseen.begin(), unseen.end(),
                   [](const Notes& a, const Notes& b) { return isNewer(a.version, b.version); });
  // An update without notes ends in Remember: from 1.3.5 to a 1.3.6 that has no entry, unseen is
  // empty and card() returns nothing.
  if (auto made = card(version, lastSeen, unseen)) return Decision::Show{std::move(*made)};
  return Decision::Remember{};
}

std::optional<Card> card(std::string_view version, const std::optional<std::string>& lastSeen,
                         const std::vector<Notes>& unseen) {
  std::vector<Item> all;
  // Items are joined in entry order, so the newest release fills the card first. From 1.2.1 to
  // 1.3.0, four items of 1.3.0 and two of 1.2.2 make six; the card shows the four of 1.3.0 and
  // moreCount is 2.
  for (const auto& entry : unseen) all.insert(all.end(), entry.items.begin(), entry.items.end());
  // Besides dropping an empty card, this guards unseen.front() below, because an empty unseen list
  // also leaves no items.
  if (all.empty()) return std::nullopt;
  Card out;
  // The card carries the running version, while the label names the newest entry, and the two can
  // differ. Running 1.0.23 after 1.0.21 finds only the 1.0.22 entry, so the version is 1.0.23 and
  // the label says "new in 1.0.22".
  out.version = std::string(version);
  const std::size_t shown = std::min(all.size(), maxItems);
  out.items.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(shown));
  out.moreCount = static_cast<long long>(all.size() - shown);
  const Notes& newest = unseen.front();
  // A single entry lends the card its own title. Several share the general title, and their label
  // adds the last seen version when there is one to name.
  if (unseen.size() == 1) {
    out.title = newest.title;
    out.label = Localized::format("new in %@", {newest.version});
  } else {
    out.title = foldedTitle();
    out.label = lastSeen ? Localized::format("%@ \u00b7 new since %@", {newest.version, *lastSeen})
                         : Localized::format("new in %@", {newest.version});
  }
  return out;
}

// Unlike the card built from unseen entries, this one is returned even when the notes have no
// items; its list is then empty and moreCount is 0.
Card card(const Notes& notes) {
  Card out;
  out.version = notes.version;
  out.label = Localized::format("new in %@", {notes.version});
  out.title = notes.title;
  // Taking the smaller count keeps the copy inside a short list and stops the unsigned subtraction
  // for moreCount from wrapping below zero.
  const std::size_t shown = std::min(notes.items.size(), maxItems);
  out.items.assign(notes.items.begin(), notes.items.begin() + static_cast<std::ptrdiff_t>(shown));
  out.moreCount = static_cast<long long>(notes.items.size() - shown);
  return out;
}

std::optional<Notes> notes(std::string_view version, const std::vector<Notes>& in) {
  for (const auto& entry : in) {
    // Compares text, not version order, so a differently written form of the same number does not
    // match. The caller gets its own copy of the entry.
    if (entry.version == version) return entry;
  }
  return std::nullopt;
}

Url changelogURL(std::string_view version) {
  Url out = HelpLinks::website();
  // No slash is added here, so the path depends on the website address already ending in one.
  // Version 1.3.5 gives the fragment "v1.3.5".
  out.path += "changelog";
  std::string fragment = "v";
  fragment += version;
  out.fragment = std::move(fragment);
  return out;
}

// Lists every item without the card's limit and leaves the symbols out. Notes without items still
// produce the opening and closing list tags.
std::string html(const Notes& notes) {
  std::string out = "<h3>" + escaped(notes.title) + "</h3>\n<ul>\n";
  for (const auto& item : notes.items) out += "  <li>" + escaped(item.text) + "</li>\n";
  out += "</ul>\n";
  return out;
}

}  // namespace vantrel::WhatsNew
