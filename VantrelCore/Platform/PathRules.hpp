#pragma once
// The platform's rules for slash-separated path texts, on plain strings and
// without touching the file system (no link is resolved, nothing is read).
// Use these, not std::filesystem::path::filename or extension, wherever the
// platform's rules are meant: "a/b/" ends in "b", ".hidden" has no extension.
#include <string>
#include <string_view>

namespace vantrel::PathRules {

// The last component: trailing slashes are ignored ("a/b/" gives "b"); "/"
// and any run of slashes alone give "/"; "" gives "".
std::string lastComponent(std::string_view path);

// The path without its last component and without trailing slashes:
// "/a/b" and "/a/b/" give "/a", "/a" gives "/", "a" gives "", "/" stays "/".
std::string deletingLastComponent(std::string_view path);

// `component` appended with exactly one slash between ("a/" + "b" = "a/b");
// an empty path gives the component alone.
std::string appendingComponent(std::string_view path, std::string_view component);

// The text after the last "." of the last component, or "" when there is
// none: no dot, a dot only as the component's first character (".hidden",
// "..") or nothing after the dot ("name.").
std::string extension(std::string_view path);

// The path with "." and its extension removed from the last component, and
// trailing slashes dropped ("a/b.tar.gz/" gives "a/b.tar"). A path without
// an extension comes back without its trailing slashes (".hidden" stays).
std::string deletingExtension(std::string_view path);

// Lexical clean-up without resolving links: repeated slashes become one, "."
// components go, ".." removes the component before it (at the root it is
// dropped; at the start of a relative path it stays), the trailing slash goes.
// "" stays ""; a relative path that cleans away entirely ("a/..") gives ".".
std::string standardized(std::string_view path);

// Whether `path`'s parent folder is exactly `folder`, both standardized first
// (text equality, no link resolved): "/t/x.png" is in "/t/", "/t/sub/x.png"
// is not.
bool isDirectChild(std::string_view path, std::string_view folder);

// "~" for `home` at the start of the path: `home` itself gives "~", a path
// inside it "~/rest"; anything else, or an empty or root home, is returned
// unchanged. Both are compared after standardizing.
std::string abbreviatingHome(std::string_view path, std::string_view home);

// The reverse: "~" or "~/rest" becomes `home` or `home`/rest. "~user" and
// paths not starting with "~" are returned unchanged.
std::string expandingHome(std::string_view path, std::string_view home);

}  // namespace vantrel::PathRules
