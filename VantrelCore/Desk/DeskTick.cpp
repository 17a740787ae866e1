#include "VantrelCore/Desk/DeskTick.hpp"

namespace vantrel {

bool DeskTick::isPlainFolder() const {
  return !folder.empty() && folder.find('/') == std::string::npos && folder.front() != '.' &&
         folder.find('\0') == std::string::npos && index >= 0;
}

}  // namespace vantrel
