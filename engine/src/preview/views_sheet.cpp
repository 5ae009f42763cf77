/*
 * Turns a preview's scene into a drawing sheet with the assembly in four labelled and framed
 * views. The constructor first plans: it takes the assembly's box, lays the sheet out and derives
 * the camera. The preview is built with those options, then its scene file is read back, the
 * assembly made a declaration, the sheet's objects appended and the file replaced. Camera and
 * objects go through the same mapping from sheet to scene, so they have to be reckoned from the
 * same box and layout. Where the box cannot be fitted or the assembly is not found in the text,
 * the scene stays as the preview left it.
 */
#include "tesslar/views_sheet.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "preview/sheet_font.h"
#include "preview/sheet_layout.h"
#include "tesslar/technical_facts.h"
#include "write/camera_fit.h"
#include "write/pov_text.h"

namespace tesslar {

namespace {

// The assembly as the scene places it, which the sheet shows four times.
constexpr std::string_view kAssemblyStart = "object {// Assembly";
// The constructor declares this name and SheetText places it; the ink and the label macro are both
// declared and used within SheetText.
constexpr std::string_view kAssemblyName = "Tesslar_Assembly";
constexpr std::string_view kInkName = "Tesslar_Sheet_Ink";
constexpr std::string_view kLabelMacro = "Tesslar_Label";

// A glyph's capital is about this share of the font's size.
constexpr double kCapitalShare = 0.7;

// The explosion's offsets are added before the placement, so its scale and turn act on them too.
Extents FramedExtents(const SceneRecord& record, const SceneOptions& placement) {
  const Extents exploded =
      ExplodedExtents(record, ExplosionOffsets(record, placement.technical.explosion));
  return PlacedExtents(exploded, placement);
}

// Where the sheet's point (from its top left, y down) lies in the scene: the front
// view's centre on the assembly's own.
struct SheetPlace {
  Vector3 origin;  // the assembly's centre
  double frontX = 0, frontY = 0;
  double X(double x) const { return origin[0] + (x - frontX); }
  // Minus, as the sheet's y runs down and the scene's up: with the origin's y at 10 and frontY 50,
  // a sheet y of 70 lies at 10 - 20 = -10.
  double Y(double y) const { return origin[1] - (y - frontY); }
};

SceneOptions SheetOptions(const SceneOptions& placement, const Extents& placed,
                          const SheetLayout& layout) {
  SceneOptions options = placement;
  options.fitCamera = true;
  options.look = SceneLook::Drawing;
  options.view.reset();
  options.technical.orthographic = true;
  options.technical.silhouette = false;
  const Vector3 center = placed.Center();
  const SheetPlace place{center, layout.views[0].centerX, layout.views[0].centerY};
  // Twice the sum of the sides keeps the camera clear of the assembly however it is turned, as
  // that reaches no further from its centre than half its diagonal. Sides of 10, 20 and 30 on a
  // sheet 100 high give 2 * 60 + 100 = 220. The sheet's height keeps the distance above zero.
  const double distance = 2 * (placed.max[0] - placed.min[0] + placed.max[1] - placed.min[1] +
                               placed.max[2] - placed.min[2]) +
                          layout.height;
  SceneCamera camera;
  // The middle of the sheet, not the assembly's centre, which is where the front view goes.
  camera.lookAt = {place.X(layout.width / 2), place.Y(layout.height / 2), center[2]};
  camera.location = {camera.lookAt[0], camera.lookAt[1], center[2] + distance};
  // The orthographic camera shows at look_at what this angle would: the sheet's height.
  camera.angle =
      2 * std::atan(layout.height * kWidthPerHeight / (2 * distance)) * 180 / std::numbers::pi;
  options.camera = camera;
  return options;
}

std::string Number(double value, double within) { return PovNumber(value, within); }

// The sheet's objects after the scene that declares the assembly.
std::string SheetText(const SheetLayout& layout, const Extents& placed, const SheetFont& font) {
  const Vector3 center = placed.Center();
  const SheetPlace place{center, layout.views[0].centerX, layout.views[0].centerY};
  // A thousandth of a pixel, so rounding the numbers does not show.
  const double within = layout.unitsPerPixel * 1e-3;
  const std::string z = Number(center[2], within);
  const std::string ink(kInkName);
  std::string text;
  const auto line = [&](const std::string& l) { text.append(l).append(kLineEnd); };
  line("");
  line("// the views sheet: the assembly in four views without perspective, framed and");
  line("// labelled, all at one scale");
  line("global_settings { charset utf8 }");
  // Without ambient or diffuse light the ink stays black whatever the scene's lights are.
  line("#declare " + ink +
       " = texture { pigment { color rgb 0 } finish { ambient 0 diffuse 0 specular 0 } }");
  line("#macro " + std::string(kLabelMacro) + "(Text, X, Y, Centred)");
  // Dividing by the capital's share makes the capitals come out at textHeight: 7 / 0.7 scales the
  // font by 10, and its capitals are 7 high.
  line("  #local Label = text { ttf \"" + font.file + "\" Text 0.001, 0 scale " +
       Number(layout.textHeight / kCapitalShare, within) + " }");
  line("  #local Shift = (Centred ? (min_extent(Label).x + max_extent(Label).x) / 2 : 0);");
  line("  object { Label translate <X - Shift, Y, " + z + "> texture { " + ink + " } no_shadow }");
  line("#end");
  for (const SheetView& view : layout.views) {
    line("// " + std::string(view.label));
    // POV-Ray turns about the origin, so the assembly's centre is moved there first and to its
    // place on the sheet last.
    line("object { " + std::string(kAssemblyName) + " translate " +
         PovVector(-center[0], -center[1], -center[2], within) + " " + std::string(view.turn) +
         (view.turn.empty() ? "" : " ") + "translate " +
         PovVector(place.X(view.centerX), place.Y(view.centerY), center[2], within) + " }");
    const SheetRect& f = view.frame;
    const double w = layout.lineWidth;
    const double l = place.X(f.left), r = place.X(f.right);
    const double t = place.Y(f.top), b = place.Y(f.bottom);
    const auto bar = [&](double x0, double y0, double x1, double y1) {
      line("box { " + PovVector(x0, y0, center[2] - w, within) + ", " +
           PovVector(x1, y1, center[2] + w, within) + " texture { " + ink + " } no_shadow }");
    };
    // In the scene t lies above b. The four bars grow inwards from the frame's edges, so its outer
    // size stays as laid out.
    bar(l, b, r, b + w);
    bar(l, t - w, r, t);
    bar(l, b, l + w, t);
    bar(r - w, b, r, t);
    line(std::string(kLabelMacro) + "(\"" + std::string(view.label) + "\", " +
         Number(place.X((f.left + f.right) / 2), within) + ", " +
         Number(place.Y(view.labelY), within) + ", true)");
  }
  if (!layout.scale.empty()) {
    // Spelt out where the font lacks the letter.
    std::string scale = layout.scale;
    // "Maßstab 1:2" becomes "Massstab 1:2". A scale that is not empty has the letter, so find
    // succeeds.
    if (!font.sharpS) scale.replace(scale.find("ß"), std::string_view("ß").size(), "ss");
    line(std::string(kLabelMacro) + "(\"" + scale + "\", " +
         Number(place.X(layout.scaleX), within) + ", " + Number(place.Y(layout.scaleY), within) +
         ", false)");
  }
  return text;
}

}  // namespace

// Where fits is false, layout keeps its defaults and options are the placement unchanged.
struct ViewsSheet::Plan {
  Extents placed;  // the assembly as the scene places it
  bool fits = false;
  SheetLayout layout;
  SceneOptions options;  // the preview's: the sheet's camera and look
};

namespace {

std::unique_ptr<const ViewsSheet::Plan> PlanOf(const SceneRecord& record,
                                               const SceneOptions& placement,
                                               const PictureSettings& settings) {
  auto plan = std::make_unique<ViewsSheet::Plan>();
  plan->placed = FramedExtents(record, placement);
  plan->fits = CanFit(plan->placed);
  // A record without a known vertex gets no sheet: the preview as it is.
  plan->options = placement;
  // LayOutSheet requires a box for which CanFit holds.
  if (plan->fits) {
    plan->layout = LayOutSheet(plan->placed, settings.width, settings.height);
    plan->options = SheetOptions(placement, plan->placed, plan->layout);
  }
  return plan;
}

}  // namespace

// The preview is built from the plan's options, so plan_ has to be initialized before preview_.
ViewsSheet::ViewsSheet(const SceneRecord& record, const SceneOptions& placement,
                       const PictureSettings& settings, const RunEnvironment& environment)
    : plan_(PlanOf(record, placement, settings)),
      preview_(record, plan_->options, settings.width, settings.height, environment) {
  if (!plan_->fits) return;
  std::string scene;
  {
    const auto input = environment.files.OpenForReading(preview_.ScenePath());
    char buffer[1 << 16];
    while (const std::size_t got = input->Read(buffer, sizeof buffer)) scene.append(buffer, got);
  }
  const std::size_t assembly = scene.find(kAssemblyStart);
  if (assembly == std::string::npos) return;
  // Put right before the object, this makes it a declaration that shows nothing by itself; the
  // text appended after it then places it four times.
  scene.insert(assembly, "#declare " + std::string(kAssemblyName) + " =" + std::string(kLineEnd));
  scene += SheetText(plan_->layout, plan_->placed, FindSheetFont(environment.files));
  const auto output = environment.files.CreateReplacing(preview_.ScenePath());
  output->Write(scene.data(), scene.size());
  output->Commit();
}

// Defined where Plan is complete, which deleting one through a unique_ptr needs.
ViewsSheet::~ViewsSheet() = default;

}  // namespace tesslar
