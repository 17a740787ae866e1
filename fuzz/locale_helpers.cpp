// The locale helpers on any bytes: nothing fails, and the answers agree with
// each other (a language code is the parts' language, the likely form keeps
// it, regions are codes of two letters or three digits).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Locale.hpp"
#include "VantrelCore/Platform/Numbers.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool regionCode(const std::string& code) {
  if (code.size() == 2) return code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
  return code.size() == 3 && code.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = data[0] % (bytes.size() + 1);
  const std::string identifier(bytes.substr(0, cut));
  const std::string other(bytes.substr(cut));

  const auto parts = Locale::parts(identifier);
  const auto code = Locale::languageCode(identifier);
  check(code.has_value() == (parts && !parts->language.empty()));
  if (code) {
    check(*code == parts->language);
    const auto likely = Locale::likely(identifier);
    check(likely && likely->language == *code);
  }
  if (parts && !parts->region.empty()) check(regionCode(parts->region));
  if (const auto region = Locale::region(identifier)) check(parts && *region == parts->region);
  for (const auto& answer : {Locale::containingRegion(identifier), Locale::continent(identifier)}) {
    if (answer) check(regionCode(*answer));
  }
  (void)Locale::languageName(identifier, other);
  (void)Locale::name(identifier, other);
  (void)Numbers::spelledOut(static_cast<long long>(size) - 128, identifier);
  return 0;
}
