/*
 * Carries a to-do's new state from the widget as a small JSON record and gives each record its
 * file name. A tick is built from a shown item, encoded through one field table and named by its
 * time plus a random part. After decoding, `isPlainFolder` has to be asked separately before the
 * folder name is used.
 */
#include "VantrelCore/Desk/DeskTick.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

namespace {

constexpr auto kTickFields = Json::fields(Json::required("at", &DeskTick::at, Json::iso8601),
                                      Json::required("done", &DeskTick::done),
                                      Json::required("folder", &DeskTick::folder),
                                      Json::required("index", &DeskTick::index),
                                      Json::required("text", &DeskTick::text));

}  // namespace

DeskTick::DeskTick(std::string folder, std::int64_t index, std::string text, bool done, Date at)
    : folder(std::move(folder)), index(index), text(std::move(text)), done(done), at(at) {}

DeskTick::DeskTick(const DeskTodos::Item& item, bool done, Date at)
    : DeskTick(item.folder, item.index, item.text, done, at) {}

// The index has no upper bound here, since a tick does not know how many boxes the page has.
bool DeskTick::isPlainFolder() const { return DeskShelf::isPlainComponent(folder) && index >= 0; }

JsonValue DeskTick::toJson() const { return Json::encode(*this, kTickFields); }
DeskTick DeskTick::fromJson(const JsonValue& json) { return Json::decode(json, kTickFields); }

std::string DeskShelf::tickName(const DeskTick& tick) {
  const double milliseconds = tick.at * 1000;
  // 2^63: the first double past the largest 64-bit integer.
  constexpr double beyond = 9223372036854775808.0;
  // The limits are uneven because -2^63 fits a 64-bit integer and 2^63 does not. Converting a
  // double outside that range is undefined, so the test must precede the cast.
  if (!std::isfinite(milliseconds) || milliseconds >= beyond || milliseconds < -beyond) {
    throw std::invalid_argument("A tick's time must be finite and its milliseconds fit in 64 bits.");
  }
  // A time of 1700000000.25 gives "1700000000250-". The random part separates ticks made within
  // the same millisecond.
  return std::to_string(static_cast<long long>(milliseconds)) + "-" + Uuid::make().substr(0, 8) + ".json";
}

}  // namespace vantrel
