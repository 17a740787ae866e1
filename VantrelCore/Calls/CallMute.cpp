#include "VantrelCore/Calls/CallMute.hpp"

#include <algorithm>
#include <set>

#include "VantrelCore/Calls/Records/MeetingLinks.hpp"
#include "VantrelCore/Platform/DottedNames.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Platform/Url.hpp"

namespace vantrel {

namespace CallMuteLabels {

namespace {

using Labels = std::set<std::string, std::less<>>;

// Shown while the microphone is muted: the button offers to turn it on.
const Labels& micMuted() {
  static const Labels labels{"turn on microphone",     "turn on mic",          "unmute microphone",
                             "unmute mic",             "unmute my microphone", "unmute my mic",
                             "activar microfono",      "activar el microfono", "reactivar microfono",
                             "reactivar el microfono", "activar mic",          "activar mi microfono",
                             "reactivar mi microfono"};
  return labels;
}

// Shown while the microphone is on: the button offers to turn it off.
const Labels& micUnmuted() {
  static const Labels labels{"turn off microphone",     "turn off mic",          "mute microphone",
                             "mute mic",                "mute my microphone",    "mute my mic",
                             "desactivar microfono",    "desactivar el microfono", "silenciar microfono",
                             "silenciar el microfono",  "desactivar mic",        "silenciar mi microfono",
                             "desactivar mi microfono"};
  return labels;
}

// Desktop call apps only.
const Labels& appMuted() {
  static const Labels labels{"unmute",          "unmute audio",       "unmute my audio",
                             "unmute myself",   "reactivar audio",    "activar audio",
                             "dejar de silenciar", "cancelar silencio", "anular silencio"};
  return labels;
}

const Labels& appUnmuted() {
  static const Labels labels{"mute",      "mute audio",       "mute my audio",    "mute myself",
                             "silenciar", "silenciar audio",  "desactivar audio", "silenciarme"};
  return labels;
}

// The web apps of Zoom and Teams, which live outside their meeting-link hosts.
constexpr std::string_view kWebAppHosts[] = {"zoom.com", "teams.cloud.microsoft"};

}  // namespace

bool isCallPage(std::string_view address) {
  const auto url = Url::parse(address);
  const std::string host =
      Text::lowercased(url && url->host && !url->host->empty() ? std::string_view(*url->host) : address);
  if (host.empty()) return false;
  for (const auto webApp : kWebAppHosts) {
    if (DottedNames::isOrUnderDomain(host, webApp)) return true;
  }
  const auto provider = MeetingLinks::knownProvider(host);
  return provider && *provider != MeetingLink::Provider::discord;
}

std::optional<bool> isMuted(std::string_view label, std::optional<bool> checked, Family in) {
  const std::string n = normalized(label);
  const bool app = in == Family::app;
  if (micMuted().contains(n) || (app && appMuted().contains(n))) return true;
  if (micUnmuted().contains(n) || (app && appUnmuted().contains(n))) return checked.value_or(false);
  return std::nullopt;
}

bool looksLikeMeetMicButton(std::string_view label) {
  std::string squeezed;
  for (const char32_t c : Text::toScalars(Text::lowercased(label))) {
    if (!Text::isWhitespace(c)) Text::appendScalar(squeezed, c);
  }
  constexpr std::string_view shortcuts[] = {"(⌘+d)", "(cmd+d)", "(ctrl+d)", "(control+d)"};
  return std::any_of(std::begin(shortcuts), std::end(shortcuts),
                     [&](std::string_view shortcut) { return squeezed.ends_with(shortcut); });
}

std::string normalized(std::string_view label) {
  std::u32string visible;
  for (const char32_t c : Text::toScalars(label)) {
    if (!Text::isFormat(c)) visible.push_back(c);
  }
  std::string text = Text::lowercased(Text::folded(Text::fromScalars(visible)));
  // Trailing shortcut hints: cut at the last "(" while a ")" follows it.
  for (auto open = text.rfind('('); open != std::string::npos; open = text.rfind('(')) {
    if (text.find(')', open) == std::string::npos) break;
    text.erase(open);
  }
  const std::string trimmed = Text::trimIf(text, [](char32_t c) {
    return Text::isWhitespaceOrNewline(c) || c == U'.' || c == U',' || c == U':';
  });
  return Text::collapsedWhitespace(trimmed);
}

}  // namespace CallMuteLabels

bool MuteTimeline::isMuted() const { return !stretches_.empty() && !stretches_.back().end; }

void MuteTimeline::observe(std::optional<bool> muted, Date at) {
  if (muted) {
    if (*muted && !isMuted()) {
      const Date start = lastLook_ && *lastLook_ <= at ? *lastLook_ : at;
      stretches_.push_back({start, std::nullopt});
    } else if (!*muted && isMuted()) {
      stretches_.back().end = at;
    }
  }
  lastLook_ = at;
}

bool MuteTimeline::isMuted(Date at) const {
  return std::any_of(stretches_.begin(), stretches_.end(), [&](const Stretch& stretch) {
    return stretch.start <= at && (!stretch.end || *stretch.end > at);
  });
}

void MuteTimeline::forget(Date before) {
  std::erase_if(stretches_, [&](const Stretch& stretch) { return stretch.end && *stretch.end < before; });
}

}  // namespace vantrel
