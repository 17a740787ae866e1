#pragma once
// The shelf widget's content in its three sizes: a heading with the file
// count, then a note (the shelf is off, or holds nothing), the newest files
// as a 2 by 2 grid of picture tiles (small, the last one "+N" when more lie
// on the shelf) or as cards with name, kind and size (medium: one row of
// four; large: two rows and the total size). A plain value; pictures come
// from the `picture` function, which the view calls while it is built.
//
// Tags for tools and tests: "header", "count", "note", "tile" (a small
// size's picture tile), "more" (the "+N" tile), "card", "total".
#include <functional>
#include <optional>
#include <string>

#include "VantrelCore/Desk/DeskShelfFiles.hpp"
#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel {

struct ShelfView {
  enum class Size { small, medium, large };
  using PictureOf = std::function<std::optional<Kit::Picture>(const DeskShelfFiles::File&)>;

  DeskShelfFiles shelf;
  Size size = Size::small;
  DeskLook look;
  PictureOf picture;  // a file's thumbnail, or nothing (an empty function gives nothing)
  bool live = false;  // true: files with an open URL are links

  Kit::View body() const;

  // The platform symbol name of a file's fallback picture: "folder.fill" for
  // a folder, else by the lower-cased extension (photo, film, waveform,
  // zipper, rich text), "doc" for any other.
  static std::string symbol(const DeskShelfFiles::File& file);
};

}  // namespace vantrel
