#pragma once
// A small stand-in for the platform's widget framework: what a widget
// declares (kind, names, families), what its provider is asked with (family,
// preview flag) and answers (timelines with a reload policy), what an entry
// view reads from its environment (family, rendering mode, colour scheme) and
// gives back (content, container background, click URL), and how the
// app-group folder is found. Intents run as plain functions of the widget
// program; a button carries its intent value (View.hpp).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Geometry.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel::Kit {

enum class WidgetFamily {
  systemSmall, systemMedium, systemLarge, systemExtraLarge, accessoryCircular, accessoryRectangular, accessoryInline
};

// Full colour, or one of the tinted modes in which only accentable marks keep a tint.
enum class WidgetRenderingMode { fullColor, accented, vibrant };

enum class ColorScheme { light, dark };

// What a timeline provider is asked with.
struct TimelineContext {
  WidgetFamily family = WidgetFamily::systemSmall;
  bool isPreview = false;  // the widget gallery asks
  Size displaySize{};
};

// What an entry view reads from its environment.
struct WidgetEnvironment {
  WidgetFamily family = WidgetFamily::systemSmall;
  WidgetRenderingMode renderingMode = WidgetRenderingMode::fullColor;
  ColorScheme colorScheme = ColorScheme::light;
};

// When the runtime asks the provider for a new timeline.
struct ReloadNever {
  bool operator==(const ReloadNever&) const = default;
};
struct ReloadAfter {
  Date date = 0;
  bool operator==(const ReloadAfter&) const = default;
};
using ReloadPolicy = std::variant<ReloadNever, ReloadAfter>;

namespace Reload {
// Never, for ReloadNever; from the date on (inclusive), for ReloadAfter.
bool isDue(const ReloadPolicy& policy, Date now);
}  // namespace Reload

// Entries are values with a `date` (when the runtime starts showing them).
template <class Entry>
struct Timeline {
  std::vector<Entry> entries{};
  ReloadPolicy policy = ReloadNever{};

  // The entry shown at `now`: the latest one dated at or before it (the
  // first one before any is due), or null for an empty timeline.
  const Entry* entryAt(Date now) const {
    const Entry* shown = nullptr;
    for (const Entry& entry : entries) {
      if (entry.date <= now && (shown == nullptr || entry.date >= shown->date)) shown = &entry;
    }
    if (shown == nullptr && !entries.empty()) shown = &entries.front();
    return shown;
  }
};

// What a widget declares.
struct WidgetConfiguration {
  std::string kind{};
  std::string displayName{};
  std::string description{};
  std::vector<WidgetFamily> families{};  // in the order offered

  bool supports(WidgetFamily family) const;
};

// What an entry view gives the runtime: its content, the container
// background drawn behind it, and the URL a click outside links opens.
struct WidgetContent {
  View content{};
  View containerBackground{};
  std::optional<std::string> widgetURL{};
};

// The app-group folder for a group identifier, or nothing; injected so tests
// and the widget program can each say where it is.
using AppGroupResolver = std::function<std::optional<std::filesystem::path>(std::string_view group)>;

namespace AppGroup {
// A resolver that knows exactly one group and its folder.
AppGroupResolver fixed(std::string group, std::filesystem::path folder);
// A resolver that knows no group.
AppGroupResolver none();
}  // namespace AppGroup

}  // namespace vantrel::Kit
