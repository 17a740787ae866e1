// A notes page and its copy as first written, from any bytes: the reader
// places, sections and reads them into cards without failing, every block's lines lie on
// the page in order, and edits outside the page leave it byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Meetings/MeetingPageEdit.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t cut = data[0] % (bytes.size() + 1);
  const std::string page(bytes.substr(0, cut));
  const std::string written(bytes.substr(cut));
  const long long count = static_cast<long long>(MeetingPage::lines(page).size());

  long long previous = 0;
  for (const auto& entry : MeetingPage::sourced(page)) {
    check(entry.lines.lower >= previous && entry.lines.upper > entry.lines.lower && entry.lines.upper <= count);
    previous = entry.lines.upper;
    if (const auto* item = entry.block.item()) {
      (void)MeetingPage::point(item->text);
      (void)MeetingPage::word(item->text);
      (void)MeetingPage::question(item->text);
      (void)MeetingPageEdit::editable(entry.block);
    }
    if (const auto* heading = entry.block.heading()) (void)MeetingPage::topic(heading->text);
  }

  const auto placed = MeetingPage::placed(page, written.substr(0, written.find('\n')), written);
  const auto split = MeetingPage::sections(placed);
  (void)MeetingPage::cards(split.sections);
  (void)MeetingPage::bolded(page);

  // Edits at line numbers chosen by the input.
  const long long at = static_cast<long long>(data[1] % 8) - 2;
  const MeetingPage::LineRange range{at, at + (data[1] >> 4) % 4};
  const std::string toggled = MeetingPageEdit::toggle(page, range);
  const std::string replaced = MeetingPageEdit::replace(page, range, written);
  const std::string deleted = MeetingPageEdit::deleteLines(page, range);
  (void)MeetingPageEdit::add(page, at, written, (data[1] & 1) != 0);
  (void)MeetingPageEdit::retitled(page, written);
  if (range.lower < 0 || range.empty() || range.upper > count) check(deleted == page);
  if (range.lower < 0 || range.empty() || range.lower >= count) check(toggled == page);
  for (const auto& section : split.sections) {
    if (const auto end = MeetingPageEdit::end(section)) check(*end >= 0 && *end <= count);
  }
  (void)replaced;
  return 0;
}
