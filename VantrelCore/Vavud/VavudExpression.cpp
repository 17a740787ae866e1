/*
 * Keeps one table with the name and both eye poses of each expression, and answers lookups from
 * it. Going from an expression to its row is a plain index, while going from a name to an
 * expression searches the rows. The table is constant, so the lookups share no changing state. The
 * face for a session status is chosen separately, by a switch.
 */
#include "VantrelCore/Vavud/VavudExpression.hpp"

namespace vantrel::VavudExpressions {

namespace {

struct Row {
  VavudExpression expression;
  // Must stay as it is once stored anywhere, since fromRawValue finds an expression only by this
  // exact text.
  std::string_view name;
  EyePair eyes;
};

constexpr VavudEye eye(double width, double height, double a, double b, double c, double d, double tx, double ty) {
  // The pill is centred on the origin, so tx and ty are where its centre lands. The left eye of
  // `neutral` is centred at (14.25, -28.65), above the origin because y runs down.
  return {{width, height}, {a, b, c, d, tx, ty}};
}

// Sizes as width × height; poses as a, b, c, d, tx, ty.
const std::array<Row, 14> rows = {{
    {VavudExpression::neutral, "neutral",
     {eye(18.6, 41.2, 0.88, -0.31, 0.42, 0.85, 14.25, -28.65),
      eye(18.6, 41.2, 0.65, -0.05, 0.42, 0.85, 50.41, -39.65)}},
    {VavudExpression::attentive, "attentive",
     {eye(21, 44, 0.98, -0.1, 0.1, 0.99, -13.75, -0.33), eye(21, 44, 0.91, -0.08, 0.1, 0.99, 33.42, -4.79)}},
    {VavudExpression::surprised, "surprised",
     {eye(45, 47, 0.95, 0.03, -0.03, 0.95, -30.5, 1.78), eye(45, 47, 0.94, 0.02, -0.03, 0.95, 31.52, 3.36)}},
    {VavudExpression::excited, "excited",
     {eye(40, 56, 0.97, -0.06, 0.13, 0.95, -18.87, 27.01), eye(40, 56, 0.87, 0.06, -0.19, 0.95, 44.38, 29.49)}},
    {VavudExpression::happy, "happy",
     {eye(27, 17, 0.96, 0.16, -0.19, 0.98, -17.11, -11.86), eye(27, 17, 0.88, -0.22, 0.27, 0.96, 29.96, -12.68)}},
    {VavudExpression::laughing, "laughing",
     {eye(34, 13, 0.92, 0.28, -0.33, 0.94, -17.91, -17.72), eye(34, 13, 0.86, -0.26, 0.32, 0.94, 32.66, -15.87)}},
    {VavudExpression::angry, "angry",
     {eye(34, 15, 0.85, 0.46, -0.47, 0.88, -17.48, -9.47), eye(34, 15, 0.8, -0.47, 0.48, 0.87, 28.61, -9.52)}},
    {VavudExpression::confused, "confused",
     {eye(20, 44, 0.86, -0.23, 0.15, 0.97, -35.65, -6.07), eye(28, 17, 0.93, 0.36, -0.36, 0.93, 10.35, -0.81)}},
    {VavudExpression::curious, "curious",
     {eye(24, 46, 0.93, -0.34, 0.36, 0.91, -12.07, 19.79), eye(20, 38, 0.8, -0.42, 0.34, 0.9, 39.32, 7.2)}},
    {VavudExpression::proud, "proud",
     {eye(30, 15, 0.95, 0.2, -0.27, 0.93, -15.34, -25.5), eye(30, 15, 0.86, -0.21, 0.32, 0.93, 32.93, -24.57)}},
    {VavudExpression::unimpressed, "unimpressed",
     {eye(30, 12, 0.75, 0, -0.01, 0.41, -58.45, 1.04), eye(30, 12, 0.99, 0, -0.01, 0.41, -11.92, 1.39)}},
    {VavudExpression::sleepy, "sleepy",
     {eye(20, 42, 0.99, -0.02, 0.06, 0.45, -13.65, 13.71), eye(20, 42, 0.91, -0.05, 0.06, 0.45, 39.63, 9.84)}},
    {VavudExpression::scared, "scared",
     {eye(40, 60, 0.91, 0.16, 0, 0.93, -40.9, 33.11), eye(40, 60, 0.96, -0.1, 0, 0.93, 25.18, 31.07)}},
    {VavudExpression::stressed, "stressed",
     {eye(40, 60, 0.91, 0.16, 0, 0.93, -40.9, 33.11), eye(40, 60, 0.96, -0.1, 0, 0.93, 25.18, 31.07)}},
}};

// Goes by position and does not look at the row's `expression`, so the rows must stand in the
// order of the enum: `angry` has the value 6 and is the seventh row. A new case needs its row at
// the same place and a larger array size.
const Row& rowOf(VavudExpression expression) { return rows[static_cast<std::size_t>(expression)]; }

}  // namespace

// The view points at a string literal in the table, so it stays valid after the call.
std::string_view rawValue(VavudExpression expression) { return rowOf(expression).name; }

std::optional<VavudExpression> fromRawValue(std::string_view raw) {
  for (const Row& row : rows) {
    // Letter case counts: "happy" is found, "Happy" is not.
    if (row.name == raw) return row.expression;
  }
  return std::nullopt;
}

EyePair eyes(VavudExpression expression) { return rowOf(expression).eyes; }

bool sweats(VavudExpression expression) { return expression == VavudExpression::stressed; }

VavudExpression forStatus(SessionStatus status) {
  switch (status) {
    case SessionStatus::starting:
    case SessionStatus::running:
    case SessionStatus::needsAttention:
    case SessionStatus::waitingQuestion:
      return VavudExpression::attentive;
    case SessionStatus::idle:
      return VavudExpression::sleepy;
    case SessionStatus::done:
      return VavudExpression::happy;
    case SessionStatus::error:
      return VavudExpression::confused;
  }
  // Reached only by a value outside the listed cases. The switch has no default, so compilers can
  // warn when a new status is not handled.
  return VavudExpression::attentive;
}

}  // namespace vantrel::VavudExpressions
