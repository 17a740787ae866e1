/*
 * Works on the text alone, mostly with string views cut from the caller's path, and copies only
 * for the result. The component and extension functions first drop trailing slashes, then find
 * their cut by the position of the last slash or dot. standardized instead splits the whole path
 * and rebuilds it from the parts it keeps. isDirectChild and abbreviatingHome compare such rebuilt
 * texts, so differences in spelling such as "/a//b/" and "/a/b" do not matter to them.
 */
#include "VantrelCore/Platform/PathRules.hpp"

#include <vector>

namespace vantrel::PathRules {

namespace {

// The path without trailing slashes; a path of slashes alone keeps one.
std::string_view trimmedTrailing(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// Where the last component of an already trimmed path starts.
std::size_t lastComponentStart(std::string_view trimmed) {
  // Without this case the slash at 0 would give start 1, and the last component of "/" would come
  // out empty.
  if (trimmed == "/") return 0;
  const std::size_t slash = trimmed.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The position of the extension's dot in the last component, or npos.
std::size_t extensionDot(std::string_view trimmed) {
  if (trimmed == "/") return std::string_view::npos;
  const std::size_t start = lastComponentStart(trimmed);
  const std::size_t dot = trimmed.rfind('.');
  // dot <= start rejects a leading dot and also a dot in an earlier folder: in "a.b/c" the dot is
  // at 1 and the component starts at 4.
  if (dot == std::string_view::npos || dot <= start || dot + 1 == trimmed.size()) return std::string_view::npos;
  return dot;
}

}  // namespace

std::string lastComponent(std::string_view path) {
  const std::string_view trimmed = trimmedTrailing(path);
  return std::string(trimmed.substr(lastComponentStart(trimmed)));
}

std::string deletingLastComponent(std::string_view path) {
  std::string_view trimmed = trimmedTrailing(path);
  if (trimmed == "/") return "/";
  const std::size_t slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return "";
  // The cut keeps its slash so that "/a" leaves "/" and not an empty text; trimming then turns the
  // "a//" left of "a//b" into "a".
  return std::string(trimmedTrailing(trimmed.substr(0, slash + 1)));
}

std::string appendingComponent(std::string_view path, std::string_view component) {
  // Returns before the component's leading slashes are stripped, so "/b" stays absolute here;
  // out.back() below also needs a non-empty text.
  if (path.empty()) return std::string(component);
  std::string out(path);
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  if (out.back() != '/') out += '/';
  out += component;
  return out;
}

std::string extension(std::string_view path) {
  const std::string_view trimmed = trimmedTrailing(path);
  const std::size_t dot = extensionDot(trimmed);
  return dot == std::string_view::npos ? std::string() : std::string(trimmed.substr(dot + 1));
}

std::string deletingExtension(std::string_view path) {
  const std::string_view trimmed = trimmedTrailing(path);
  const std::size_t dot = extensionDot(trimmed);
  return std::string(dot == std::string_view::npos ? trimmed : trimmed.substr(0, dot));
}

std::string standardized(std::string_view path) {
  if (path.empty()) return "";
  const bool absolute = path.front() == '/';
  std::vector<std::string_view> kept;
  std::size_t position = 0;
  while (position <= path.size()) {
    std::size_t slash = path.find('/', position);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(position, slash - position);
    position = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." can only cancel a real name, so "a/../../b" drops "a", keeps the second ".." and
      // gives "../b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(part);
      }
      continue;
    }
    kept.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  if (out.empty()) return ".";
  return out;
}

bool isDirectChild(std::string_view path, std::string_view folder) {
  if (path.empty() || folder.empty()) return false;
  const std::string clean = standardized(path);
  // deletingLastComponent gives "/" for "/", which would make the root its own child; likewise
  // "../.." would pass as a child of "..".
  if (clean == "/" || lastComponent(clean) == "..") return false;
  return deletingLastComponent(clean) == standardized(folder);
}

std::string abbreviatingHome(std::string_view path, std::string_view home) {
  if (path.empty() || home.empty()) return std::string(path);
  const std::string cleanHome = standardized(home);
  if (cleanHome == "/" || cleanHome.front() != '/') return std::string(path);
  const std::string clean = standardized(path);
  if (clean == cleanHome) return "~";
  // The slash after the prefix is required, or "/u/abc" would count as inside "/u/ab".
  if (clean.size() > cleanHome.size() && clean.compare(0, cleanHome.size(), cleanHome) == 0 &&
      clean[cleanHome.size()] == '/') {
    return "~" + clean.substr(cleanHome.size());
  }
  return std::string(path);
}

std::string expandingHome(std::string_view path, std::string_view home) {
  if (path.empty() || path.front() != '~') return std::string(path);
  if (path.size() > 1 && path[1] != '/') return std::string(path);
  std::string out(trimmedTrailing(home));
  if (out.empty()) return std::string(path);
  if (path.size() > 1) {
    // With "/" as home, "~/x" must become "/x" and not "//x".
    if (out == "/") out.clear();
    out += path.substr(1);
  }
  return out;
}

}  // namespace vantrel::PathRules
