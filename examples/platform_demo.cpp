// The platform's own small example until the bridge exists.
#include <iostream>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Text.hpp"

int main() {
  using namespace vantrel;
  // Tells bytes, code points and visible characters apart: in UTF-8 this is 26 bytes and 12 code
  // points but 8 visible characters, since two zero-width joiners bind the three emoji into one.
  const std::string word = "Straße 👩‍👩‍👧";
  JsonValue record = {{"text", word},
                      {"characters", Text::characterCount(word)},
                      {"folded", Text::folded(word)},
                      {"sha256", Sha256::hex(word)},
                      {"at", DateCoding::iso8601(1'700'000'000.0)},
                      {"path", "/tmp/x"}};
  std::cout << Json::write(record, {.pretty = true}) << "\n";
  return 0;
}
