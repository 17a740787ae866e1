#include "VantrelCore/Platform/Collation.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::Collation {

namespace {

// Collators are costly to open: one per locale and thread, kept.
icu::Collator* collatorFor(std::string_view locale) {
  thread_local std::map<std::string, std::unique_ptr<icu::Collator>, std::less<>> collators;
  auto found = collators.find(locale);
  if (found != collators.end()) return found->second.get();
  // BCP 47 tags use "-", ICU identifiers "_".
  const std::string name(locale);
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale where = name.find('-') != std::string::npos ? icu::Locale::forLanguageTag(name, status)
                                                           : icu::Locale::createFromName(name.c_str());
  // An empty identifier would mean the process's default locale: root instead.
  if (name.empty() || U_FAILURE(status) || where.isBogus()) where = icu::Locale::getRoot();
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(where, status));
  if (U_FAILURE(status) || !collator) return nullptr;
  collator->setStrength(icu::Collator::SECONDARY);
  return collators.emplace(std::string(locale), std::move(collator)).first->second.get();
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

int compareIgnoringCase(std::string_view a, std::string_view b, std::string_view locale) {
  icu::Collator* collator = collatorFor(locale);
  if (collator == nullptr) {
    // Only when ICU cannot open any collator: a stable order all the same.
    return Text::plainCompare(Text::lowercased(a), Text::lowercased(b));
  }
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = collator->compare(unicode(a), unicode(b), status);
  if (U_FAILURE(status)) return Text::plainCompare(Text::lowercased(a), Text::lowercased(b));
  return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

bool lessIgnoringCase(std::string_view a, std::string_view b, std::string_view locale) {
  return compareIgnoringCase(a, b, locale) < 0;
}

}  // namespace vantrel::Collation
