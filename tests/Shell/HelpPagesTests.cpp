#include <gtest/gtest.h>

#include <cerrno>
#include <future>

#include "VantrelCore/Shell/HelpPages.hpp"
#include "VantrelCore/Shell/LinkPolicy.hpp"
#include "VantrelCore/Shell/PlainProblem.hpp"
#include "VantrelCore/Shell/SettingsSearch.hpp"

namespace vantrel {
namespace {

TEST(FeaturePageTest, AddressesAreFeaturesFollowedByTheSlug) {
  EXPECT_EQ(FeaturePages::url(FeaturePage::clipboardHistory).text(), "https://vantrel.app/features/clipboard-history");
  EXPECT_EQ(FeaturePages::url(FeaturePage::thisMac).path, "/features/this-mac");
  EXPECT_EQ(FeaturePages::title(FeaturePage::today), "Calendar and meetings");
  for (const FeaturePage page : FeaturePages::all) EXPECT_EQ(FeaturePages::fromRawValue(FeaturePages::slug(page)), page);
  EXPECT_EQ(HelpLinks::allFeatures().text(), "https://vantrel.app/#features");
  EXPECT_EQ(HelpLinks::emailURL().text(), "mailto:hello@vantrel.app");
}

TEST(SettingsSearchTest, ScoresByWhereEachWordBegins) {
  struct Case {
    std::string query;
    std::optional<int> score;
  };
  const std::vector<std::string> keywords = {"pasteboard copies", "Kopie"};
  const std::vector<Case> cases = {
      {"clip hist", 14},      // 8 first title word begins, 6 another title word begins
      {"history", 7},         // another title word equals
      {"clipboard", 9},       // first title word equals
      {"Clipboard", 9},       // case folded
      {"CLÍP", 8},            // diacritics folded
      {"paste", 4},           // a keyword word begins
      {"copies", 5},          // a keyword word equals
      {"kopie", 5},
      {"gen", 2},             // the page name begins
      {"general", 3},         // the page name equals
      {"clip zzz", std::nullopt},  // every word must match
      {"  ,;- ", std::nullopt},    // no words at all
      {"", std::nullopt},
      {"board", std::nullopt},     // inside a word is no match
      {"clip-hist", 14},           // split at punctuation
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SettingsSearch::score(c.query, "Clipboard history", keywords, "General"), c.score) << c.query;
  }
  EXPECT_EQ(SettingsSearch::score("x", "", {}, "x"), 3);
}

TEST(SettingsSearchTest, WordsFoldAndSplitAtNonAlphanumerics) {
  EXPECT_EQ(SettingsSearch::words("Érase_una vez, 2x!"), (std::vector<std::string>{"erase", "una", "vez", "2x"}));
  EXPECT_TRUE(SettingsSearch::words(" \t.,").empty());
}

AttributedText::Run run(std::string text, std::optional<std::string> link, std::map<std::string, std::string> attrs = {}) {
  return {std::move(text), link ? Url::parse(*link) : std::nullopt, std::move(attrs)};
}

TEST(LinkPolicyTest, KeepsAllowedSchemesAndAsksAboutTheRest) {
  const AttributedText text{{
      run("web", "HTTPS://example.com/a", {{"bold", "1"}}),
      run("mail", "mailto:a@b.c"),
      run("app", "vantrel://clip?id=1"),
      run("script", "javascript:alert(1)", {{"color", "red"}}),
      run("relative", "notes/page"),
      run("plain", std::nullopt),
  }};
  std::vector<std::string> asked;
  const auto stripped = LinkPolicy::strippingDisallowedLinks(text, [&](const Url& url) {
    asked.push_back(url.text());
    return url.scheme == "vantrel";
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"vantrel://clip?id=1", "javascript:alert(1)", "notes/page"}));
  ASSERT_EQ(stripped.runs.size(), 6u);
  EXPECT_TRUE(stripped.runs[0].link);
  EXPECT_TRUE(stripped.runs[1].link);
  EXPECT_TRUE(stripped.runs[2].link);
  EXPECT_FALSE(stripped.runs[3].link);
  EXPECT_EQ(stripped.runs[3].text, "script");
  EXPECT_EQ(stripped.runs[3].attributes, (std::map<std::string, std::string>{{"color", "red"}}));
  EXPECT_FALSE(stripped.runs[4].link);
  EXPECT_EQ(stripped.runs[5], text.runs[5]);
  EXPECT_TRUE(text.runs[3].link);  // the input is not changed

  EXPECT_TRUE(LinkPolicy::isAllowed(*Url::parse("Http://x")));
  EXPECT_FALSE(LinkPolicy::isAllowed(*Url::parse("//x/y")));
  EXPECT_FALSE(LinkPolicy::isAllowed(*Url::parse("ftp://x")));
}

TEST(PlainProblemTest, SentencesByDomainAndCode) {
  const std::string space = "Your Mac is out of space.";
  const std::string gone = "It's no longer where it was.";
  const std::string locked = "That disk can't be changed.";
  struct Case {
    std::string_view domain;
    long long code;
    std::string sentence;
    bool permission;
  };
  const std::vector<Case> cases = {
      {PlainProblem::cocoaDomain, 640, space, false},  {PlainProblem::posixDomain, 28, space, false},
      {PlainProblem::cocoaDomain, 28, PlainProblem::fallback(), false},
      {PlainProblem::cocoaDomain, 513, PlainProblem::notAllowed(), true},
      {PlainProblem::cocoaDomain, 257, PlainProblem::notAllowed(), true},
      {PlainProblem::posixDomain, 13, PlainProblem::notAllowed(), true},
      {PlainProblem::posixDomain, 1, PlainProblem::notAllowed(), true},
      {PlainProblem::cocoaDomain, 1, PlainProblem::fallback(), false},
      {PlainProblem::cocoaDomain, 4, gone, false},      {PlainProblem::cocoaDomain, 260, gone, false},
      {PlainProblem::posixDomain, 2, gone, false},      {PlainProblem::posixDomain, 4, PlainProblem::fallback(), false},
      {PlainProblem::cocoaDomain, 642, locked, false},  {PlainProblem::posixDomain, 30, locked, false},
      {"NSURLErrorDomain", 13, PlainProblem::fallback(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainProblem::file(c.domain, c.code), c.sentence) << c.domain << " " << c.code;
    EXPECT_EQ(PlainProblem::isPermission(c.domain, c.code), c.permission) << c.domain << " " << c.code;
  }
  EXPECT_EQ(PlainProblem::file(std::error_code(ENOSPC, std::generic_category())), space);
  EXPECT_TRUE(PlainProblem::isPermission(std::error_code(EACCES, std::system_category())));
  EXPECT_EQ(PlainProblem::file(std::make_error_code(std::future_errc::no_state)), PlainProblem::fallback());
  EXPECT_NE(PlainProblem::notAllowed().find("Settings \u203a Privacy & Security \u203a Files"), std::string::npos);
}

}  // namespace
}  // namespace vantrel
