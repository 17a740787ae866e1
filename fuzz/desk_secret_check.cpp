// Any bytes through the secret check: it answers without failing, a text
// holding a private key block anywhere stays secret whatever surrounds it,
// and a blank text never is. A link with a password in its user
// information or a token under its name in its query, on a line after any
// text, makes it secret; an ordinary link there never makes a shown text
// secret.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Desk/Records/DeskSecretCheck.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool secret = DeskSecretCheck::looksSecret(text);
  if (Text::trimWhitespace(text).empty() && secret) std::abort();
  const std::string block = std::string(5, '-') + "BEGIN " + "PRIVATE" + " KEY";
  if (!DeskSecretCheck::looksSecret(text + " " + block)) std::abort();
  // A line break is a character of its own whatever comes before it, so the
  // link after it is read alone.
  if (!DeskSecretCheck::looksSecret(text + "\nredis://app:pw@cache/0")) std::abort();
  if (!DeskSecretCheck::looksSecret(text + "\n//app:pw@cache/0")) std::abort();
  if (!DeskSecretCheck::looksSecret(text + "\nhttps://api.example.com/v1?page=2&Api%5FKey=x")) std::abort();
  if (!secret && DeskSecretCheck::looksSecret(text + "\nhttps://ana@example.com/a?at=10:30@x")) std::abort();
  if (!secret && DeskSecretCheck::looksSecret(text + "\nhttps://example.com/help?q=password+reset&token=")) std::abort();
  (void)DeskSecretCheck::isPasswordLike(text);
  (void)DeskSecretCheck::isRandom(text);
  (void)DeskSecretCheck::isWebToken(text);
  return 0;
}
