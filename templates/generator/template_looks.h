#pragma once
// The bundled templates: their place in the catalogue and the look of their two menu item symbols.
// The configurations (Config_V.xml, Config_H.xml) and the catalogue are kept as files beside the
// generator; this table holds what the component files are drawn from.
#include <cstdint>
#include <span>
#include <string>

namespace zentrix::templates {

// Where an item symbol carries its accent stripe.
enum class AccentBar { none, left, bottom };

// How the upper half of an item's body is shaded: one colour (gloss), or bands running from the
// gloss colour at the top into the face colour at the middle.
enum class Shading { solid, gradient };

// One menu item symbol. Colours are 0xRRGGBB.
struct ItemLook {
  std::uint32_t edge;       // the frame
  std::uint32_t face;       // the body
  std::uint32_t gloss;      // the upper half of the body (a flat look gives the face colour)
  std::uint32_t overFace;   // the body under the mouse
  std::uint32_t overGloss;  // the upper half under the mouse
  std::uint32_t accent;     // the stripe
  AccentBar bar;
  int edgeWidth = 1;  // the frame's width at the drawing size
  Shading shading = Shading::solid;
};

// Bands of a gradient's upper half.
inline constexpr int kGradientBands = 6;

struct TemplateLook {
  const char* category;
  const char* name;
  ItemLook main;   // top-level items (main.kqz, "Menus")
  ItemLook child;  // sub items (child.kqz, "ChildMenus")
  // The background picture that the generator draws into the template folder (its
  // configurations name it, stretched over the stage); null for none.
  const char* picture = nullptr;
};

// The bundled background picture: its size, and its colour at (u, v), both from 0 to 1 across
// and down: a sky over rolling hills.
inline constexpr int kPictureWidth = 600;
inline constexpr int kPictureHeight = 240;
std::uint32_t PicturePixel(double u, double v);

// The item symbols are drawn at this size; the menu scales them to each item's width and height.
inline constexpr int kItemDrawWidth = 120;
inline constexpr int kItemDrawHeight = 24;

// The class of the base clip and of the items, in Classes/FP7.
inline constexpr const char* kBaseClass = "CMenuBase";
inline constexpr const char* kItemClass = "CCurItems";

// File names inside a template folder. The preview picture is named for the template and the
// orientation: the picker labels each thumbnail with its picture's name.
inline constexpr const char* kPreviewMovies[] = {"", "Preview_V.swf", "Preview_H.swf"};
inline constexpr const char* kOrientationNames[] = {"", "Vertical", "Horizontal"};
std::string PreviewPictureName(const TemplateLook& look, int orientation);

std::span<const TemplateLook> BundledTemplates();

}  // namespace zentrix::templates
