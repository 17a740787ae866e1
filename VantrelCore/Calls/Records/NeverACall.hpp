#pragma once
// Apps whose use of the microphone is never a call: this product, the
// system's speech services, dictation tools, chat assistants, screen
// recorders, audio workstations and the voice recorder. The call detector
// leaves them out of every look and the call tap never captures them.
#include <array>
#include <string_view>

namespace vantrel::NeverACall {

// Bundle identifier prefixes, in the order they are tried. One dictation app
// is known only by the shape of its identifier: a developer's own
// reverse-domain prefix, unknown here, followed by ".VoiceInk". Its entry
// writes that prefix as "*", which no bundle identifier can hold, and stands
// for any non-empty prefix.
inline constexpr std::array<std::string_view, 37> listed{
    "com.vantrel",
    "com.brumello.app",
    "com.apple.corespeechd",
    "com.apple.CoreSpeech",
    "com.apple.assistantd",
    "com.apple.Siri",
    "com.apple.SpeechRecognitionCore",
    "com.apple.speech",
    "com.superduper.superwhisper",
    "com.goodsnooze.MacWhisper",
    "com.electron.wispr-flow",
    "*.VoiceInk",
    "com.talonvoice.Talon",
    "com.openai.chat",
    "com.anthropic.claudefordesktop",
    "ai.perplexity.mac",
    "com.apple.QuickTimePlayerX",
    "com.apple.screencaptureui",
    "pl.maketheweb.cleanshotx",
    "com.loom.desktop",
    "com.obsproject.obs-studio",
    "com.timpler.screenstudio",
    "com.wulkano.kap",
    "net.telestream.screenflow10",
    "com.techsmith",
    "com.apple.garageband10",
    "com.apple.logic10",
    "com.apple.mainstage3",
    "com.ableton.live",
    "com.cockos.reaper",
    "org.audacityteam.audacity",
    "com.image-line.flstudio",
    "com.avid.ProTools",
    "com.bitwig.BitwigStudio",
    "com.steinberg",
    "com.rogueamoeba",
    "com.apple.VoiceMemos",
};

// The identifier, lower-cased, equals a lower-cased entry or begins with one
// followed by "." ("com.apple.speech" covers com.apple.speech.synthesis, not
// com.apple.speechkit). The lower-cased entries are made once, on first use
// from any thread.
bool matches(std::string_view bundleID);

}  // namespace vantrel::NeverACall
