#pragma once
// Reads the output of `git status --porcelain=v2 --branch`.
#include <string_view>

#include "VantrelCore/Git/GitStatus.hpp"

namespace vantrel::GitStatusParser {

// Never fails: lines it does not know are skipped. `operation` stays absent.
GitStatus parse(std::string_view output);

}  // namespace vantrel::GitStatusParser
