// The widget program: keeps its arguments and runs the entry.
#include "VantrelWidgets/WidgetMain.hpp"

int main(int argc, char** argv) {
  vantrel::WidgetMain::keepArguments(argc, argv);
  return VantrelWidgets_main();
}
