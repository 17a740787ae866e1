// Any argument list (NUL-separated bytes) after "vantrel-widgets --tick": the
// reader gives a usage error or an intent whose values are the arguments
// themselves, with the place read back to the same decimal text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "VantrelWidgets/WidgetMain.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments = {"vantrel-widgets", "--tick"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  arguments.push_back(current);

  const WidgetMain::Command command = WidgetMain::read(arguments);
  if (std::holds_alternative<WidgetMain::Usage>(command)) return 0;
  const auto* tick = std::get_if<WidgetMain::Tick>(&command);
  if (tick == nullptr) {
    // Only a "--desk-shots" among the values can turn the tick into pictures.
    bool shots = false;
    for (std::size_t i = 2; i + 1 < arguments.size(); ++i) shots = shots || arguments[i] == "--desk-shots";
    if (!shots || !std::holds_alternative<WidgetMain::Pictures>(command)) std::abort();
    return 0;
  }
  if (arguments.size() != 7) std::abort();
  const TickTodoIntent& intent = tick->intent;
  if (intent.id != arguments[2] || intent.folder != arguments[3] || intent.text != arguments[5]) std::abort();
  // The place reads back as the same number: sign, then digits without
  // leading zeros ("-0" and "007" are 0 and 7).
  const std::string& place = arguments[4];
  const bool negative = !place.empty() && place[0] == '-';
  std::string digits = place.substr(negative ? 1 : 0);
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  if (std::to_string(intent.index) != (negative && digits != "0" ? "-" : "") + digits) std::abort();
  if (intent.done != (arguments[6] == "true") || (arguments[6] != "true" && arguments[6] != "false")) std::abort();
  return 0;
}
