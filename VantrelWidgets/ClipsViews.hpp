#pragma once
// The clips widget's content in its three sizes: the last copies of the
// clipboard history, one large preview (small), a list of three or six rows
// (medium, large), or a note when the history is empty or off. A plain value;
// pictures come from the `picture` function, which the view calls while it
// is built, once for each picture item it shows. A hidden (secret-looking)
// copy carries no text, so the view never holds the secret.
//
// Tags for tools and tests: "header", "note", "preview" (the small size's
// first item), "hidden" (the small size's hidden block), "footer", "row",
// "tile" (a row's tile), "picture" (a picture tile), "caption".
#include <functional>
#include <optional>
#include <string>

#include "VantrelCore/Desk/DeskClips.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel {

struct ClipsView {
  enum class Size { small, medium, large };
  using PictureOf = std::function<std::optional<Kit::Picture>(const DeskClips::Clip&)>;

  DeskClips clips;
  Size size = Size::small;
  DeskLook look;
  PictureOf picture;  // a picture item's thumbnail, or nothing (an empty function gives nothing)
  bool live = false;  // true: each medium and large row links to copying its item again

  // The view; copy times as clock times in `calendar`'s zone and locale.
  Kit::View body(const Calendar& calendar) const;

  // The platform symbol name of a row's tile: "lock.fill" for a hidden item,
  // "photo" for a picture, "doc" for a file, "link" for a text that begins
  // exactly with "http://" or "https://", else "text.alignleft".
  static std::string symbol(const DeskClips::Clip& clip);
};

}  // namespace vantrel
