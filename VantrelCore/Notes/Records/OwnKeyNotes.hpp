#pragma once
// Notes written by a Claude model through the Anthropic Messages API with the
// user's own key: whether a call's notes may go that way, the model choices,
// the request and its body, the key check, the reading of the reply, the
// problems a failure maps to with their sentences, the key tests and the
// masked display of a key, and the footer of such notes.
//
// The host app holds the key, sends the request and passes status and body
// back; nothing here stores, logs or sends a key. A request is built only
// from a cleaned text that looks like a key, and its header values are
// checked by HttpRequest. Pure functions; the texts marked localised are
// looked up in the host app's string table with the English text as key.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Platform/HttpRequest.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct OwnKeyNotes {
  // The Messages API address.
  static constexpr std::string_view endpoint = "https://api.anthropic.com/v1/messages";
  static constexpr std::string_view apiVersion = "2023-06-01";
  // The default model id.
  static constexpr std::string_view model = "claude-sonnet-5-5";
  // The answer's token limit passed to `requestBody`.
  static constexpr int maxTokens = 8000;
  // The largest prompt size sent.
  static constexpr long long promptLimit = 390000;
  // The fixed opening of every Anthropic API key.
  static constexpr std::string_view keyPrefix = "sk-ant-";

  // --- Model choices ---------------------------------------------------------
  // Stored under `choicePreference` as the case name.
  enum class Choice { sonnet, opus, haiku };
  static constexpr Choice choices[] = {Choice::sonnet, Choice::opus, Choice::haiku};
  // The user-defaults key of the chosen model.
  static constexpr std::string_view choicePreference = "callNotes.ownKeyModel";
  static std::string_view id(Choice choice);    // "claude-sonnet-5-5"
  static std::string_view name(Choice choice);  // "Claude Sonnet"
  static std::string note(Choice choice);       // "Recommended", localised
  // Exact match of a case name; any other text gives nothing.
  static std::optional<Choice> choiceFrom(std::string_view raw);
  // The stored choice; `sonnet` for none or an unknown text.
  static Choice saved(const std::optional<std::string>& raw);
  // The family a model id names ("sonnet", then "opus", then "haiku" found in
  // its lower-case form); nothing for none.
  static std::optional<Choice> choiceOf(const std::optional<std::string>& model);

  // --- Problems --------------------------------------------------------------
  // Stored as the case name. `offline` and `nothingHeldUp` are never read
  // from a reply: the host app sets them.
  enum class Problem { badKey, noCredit, notAllowed, tooLong, busy, unavailable, offline, nothingHeldUp };

  // Exact match of a stored name; any other text gives nothing.
  static std::optional<Problem> problemFrom(std::string_view raw);
  // The English sentence written on the notes page.
  static std::string_view line(Problem problem);
  // The localised answer to a key check.
  static std::string checkLine(Problem problem);
  // The problem of a failed reply, from its status and its JSON object (any
  // other value counts as an empty object).
  static Problem problemOf(int status, const JsonValue& body);

  // --- Route -----------------------------------------------------------------
  enum class Skip { noKey, tooShort, tooLong };
  // Skip the own key for a reason, or ask the model.
  struct Route {
    struct Ask {
      bool operator==(const Ask&) const = default;
    };
    std::variant<Skip, Ask> value;
    bool operator==(const Route&) const = default;
  };
  // No key, then fewer than 20 words, then a prompt above `promptLimit`.
  static Route decide(bool hasKey, long long words, long long promptSize);

  // --- Request ---------------------------------------------------------------
  // {"max_tokens","messages":[{"content","role":"user"}],"model","system":[{
  // "cache_control":{"type":"ephemeral"},"text","type":"text"}]}, compact,
  // keys sorted, "/" written "\/".
  static std::string requestBody(std::string_view instructions, std::string_view prompt, int maxTokens,
                                 std::string_view model);
  // The key check: one token of an answer to "Hi".
  static std::string checkBody(std::string_view model);
  // POST to `endpoint` with content-type, anthropic-version and x-api-key, in
  // that order. Throws HttpRequestError, naming no character of the key,
  // unless the key is already `cleaned` and `looksLikeKey`.
  static HttpRequest request(std::string_view key, std::string body, double timeout);

  // --- Reply -----------------------------------------------------------------
  struct Notes {
    std::string text{};
    std::optional<std::string> model{};  // the model id that answered
    bool cutOff = false;                 // the answer stopped at the token limit
    bool operator==(const Notes&) const = default;
  };
  struct Reply {
    std::variant<Notes, Problem> value;
    bool operator==(const Reply&) const = default;

    // From the HTTP status and the body's bytes; a body that is not a JSON
    // object reads as an empty one. Never fails.
    static Reply read(int status, std::string_view body);
    // "notes", "notes, cut off", or the problem's case name.
    std::string logName() const;
  };

  // --- Keys and footer -------------------------------------------------------
  // Trimmed of white space and line breaks.
  static std::string cleaned(std::string_view text);
  // Trimmed: begins with `keyPrefix`, 40 to 300 characters, every scalar a
  // letter, mark or number (categories L, M, N), "_" or "-".
  static bool looksLikeKey(std::string_view text);
  // A key as the prefix, "…" and its last 4 characters; any other text as
  // "••••", none of its characters shown.
  static std::string masked(std::string_view text);
  // "Written by Claude Sonnet, with your own Anthropic key" ("Claude" for an
  // unknown family): `footerStart`, the model's name, `footerEnd`.
  static std::string footer(const std::optional<std::string>& model);
  static constexpr std::string_view footerStart = "Written by ";
  static constexpr std::string_view footerEnd = ", with your own Anthropic key";
};

std::string_view rawValue(OwnKeyNotes::Problem problem);
std::string_view rawValue(OwnKeyNotes::Choice choice);

}  // namespace vantrel
