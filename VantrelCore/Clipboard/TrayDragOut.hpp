#pragma once
// A shelf file dragged out to another application: the drag operation that
// ended the drag, as the platform's bits, and what becomes of the file.
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace vantrel {

// A set of drag-operation bits.
struct TrayDragOperation {
  std::uint64_t rawValue = 0;

  static constexpr TrayDragOperation declined() { return {0}; }  // the empty set
  static constexpr TrayDragOperation copy() { return {1}; }
  static constexpr TrayDragOperation link() { return {2}; }
  static constexpr TrayDragOperation generic() { return {4}; }
  static constexpr TrayDragOperation unspecified() { return {8}; }
  static constexpr TrayDragOperation move() { return {16}; }
  // `delete` is a keyword in this language.
  static constexpr TrayDragOperation delete_() { return {32}; }

  // The bitwise or of the members.
  static constexpr TrayDragOperation of(std::initializer_list<TrayDragOperation> members) {
    TrayDragOperation out;
    for (const auto member : members) out.rawValue |= member.rawValue;
    return out;
  }

  constexpr bool operator==(const TrayDragOperation&) const = default;
  constexpr TrayDragOperation operator|(TrayDragOperation other) const { return {rawValue | other.rawValue}; }
  constexpr TrayDragOperation operator&(TrayDragOperation other) const { return {rawValue & other.rawValue}; }
  constexpr TrayDragOperation operator^(TrayDragOperation other) const { return {rawValue ^ other.rawValue}; }
  constexpr TrayDragOperation subtracting(TrayDragOperation other) const { return {rawValue & ~other.rawValue}; }

  constexpr bool isEmpty() const { return rawValue == 0; }
  // Every bit of `other` is set here (the empty set is in every set).
  constexpr bool contains(TrayDragOperation other) const { return (rawValue & other.rawValue) == other.rawValue; }
  constexpr bool isSubset(TrayDragOperation of) const { return of.contains(*this); }
  constexpr bool isSuperset(TrayDragOperation of) const { return contains(of); }
  constexpr bool isDisjoint(TrayDragOperation with) const { return (rawValue & with.rawValue) == 0; }

  // Adds the bits; true when not all of them were there already.
  constexpr bool insert(TrayDragOperation member) {
    const bool fresh = !contains(member);
    rawValue |= member.rawValue;
    return fresh;
  }
  // Removes the bits; the bits of `member` that were there, or nothing.
  constexpr std::optional<TrayDragOperation> remove(TrayDragOperation member) {
    const TrayDragOperation present = *this & member;
    rawValue &= ~member.rawValue;
    if (present.isEmpty()) return std::nullopt;
    return present;
  }
  // Adds the bits; the bits of `member` that were there already, or nothing.
  constexpr std::optional<TrayDragOperation> update(TrayDragOperation member) {
    const TrayDragOperation present = *this & member;
    rawValue |= member.rawValue;
    if (present.isEmpty()) return std::nullopt;
    return present;
  }
};

enum class TrayDragOutcome { keep, trash, vanished };

namespace TrayDragOutcomes {
// Only an operation that is exactly a move or exactly a delete takes the file
// off the shelf: `trash` while the shelf's file exists, `vanished` when it is
// already gone. Every other operation, a combination of bits included, keeps it.
TrayDragOutcome decide(TrayDragOperation operation, bool sourceExists);
}  // namespace TrayDragOutcomes

}  // namespace vantrel
