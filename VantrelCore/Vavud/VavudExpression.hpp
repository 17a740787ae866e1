#pragma once
// The mascot's moods and the eyes that show them. Eyes are pills posed in the
// art's coordinates (x right, y down, the blob centred near the origin).
#include <array>
#include <optional>
#include <string_view>

#include "VantrelCore/Agents/SessionStatus.hpp"
#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel {

// One eye: a pill of `size` centred on the origin (corner radius half its
// smaller side), moved into the art by `pose`.
struct VavudEye {
  Size size;
  AffineTransform pose;
  bool operator==(const VavudEye&) const = default;
};

// Stored as the case name.
enum class VavudExpression {
  neutral,
  attentive,
  surprised,
  excited,
  happy,
  laughing,
  angry,
  confused,
  curious,
  proud,
  unimpressed,
  sleepy,
  scared,
  stressed
};

namespace VavudExpressions {

inline constexpr std::array<VavudExpression, 14> all = {
    VavudExpression::neutral,  VavudExpression::attentive, VavudExpression::surprised,   VavudExpression::excited,
    VavudExpression::happy,    VavudExpression::laughing,  VavudExpression::angry,       VavudExpression::confused,
    VavudExpression::curious,  VavudExpression::proud,     VavudExpression::unimpressed, VavudExpression::sleepy,
    VavudExpression::scared,   VavudExpression::stressed};

std::string_view rawValue(VavudExpression expression);
std::optional<VavudExpression> fromRawValue(std::string_view raw);

struct EyePair {
  VavudEye left;
  VavudEye right;
  bool operator==(const EyePair&) const = default;
};

// The expression's two eyes.
EyePair eyes(VavudExpression expression);
// Only `stressed` sweats; its eyes are `scared`'s, so the sweat tells them apart.
bool sweats(VavudExpression expression);
// The face for a session's status: busy or asking is attentive, idle sleepy,
// done happy, an error confused.
VavudExpression forStatus(SessionStatus status);

}  // namespace VavudExpressions

}  // namespace vantrel
