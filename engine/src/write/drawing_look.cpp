/*
 * Writes two shadowless lights and a white background as POV-Ray text, straight to the writer in
 * the order the scene reads it. The two lights add up to at most 0.55 + 0.25 = 0.8 on a face.
 */
#include "write/drawing_look.h"

#include <string>

#include "tesslar/scene_look.h"
#include "write/pov_text.h"

namespace tesslar {

void WriteDrawingLook(TextWriter& out, const Vector3& location, const Vector3& light,
                      double within) {
  out.AppendLine("// drawing light: soft and without shadows, from the camera's side");
  out.AppendLine("light_source {");
  out.AppendLine("  " + PovVector(light[0], light[1], light[2], within));
  out.AppendLine("  color rgb 0.55");
  out.AppendLine("  shadowless");
  out.AppendLine("}");
  out.AppendLine("light_source {");
  out.AppendLine("  " + PovVector(location[0], location[1], location[2], within));
  out.AppendLine("  color rgb 0.25");
  out.AppendLine("  shadowless");
  out.AppendLine("}");
  out.AppendLine("");
  const std::string transparent(kTransparentName);
  out.AppendLine("// a white background, which lets the alpha channel of +UA through when the");
  out.AppendLine("// command line declares " + transparent + "=1");
  // Must come before the background, which uses the name; the guard lets a value declared earlier
  // win over 0.
  out.AppendLine("#ifndef (" + transparent + ") #declare " + transparent + " = 0; #end");
  // The fourth component is transmit: 0 gives opaque white, 1 lets everything through.
  out.AppendLine("background { color rgbt <1, 1, 1, " + transparent + "> }");
}

}  // namespace tesslar
