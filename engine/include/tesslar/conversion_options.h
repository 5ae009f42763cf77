#pragma once
// What a run may write beyond the plain form. Every field is off by default, and a run
// with the defaults writes the plain form alone: the window uses them so.

#include "tesslar/option_values.h"

namespace tesslar {

struct ConversionOptions {
  // Each mesh as an indexed mesh2: every distinct vertex once, faces as indices.
  bool mesh2 = false;
  // With mesh2: vertex normals averaged over the faces around a vertex whose normals
  // differ by less than creaseDegrees, so curved surfaces render smooth.
  bool smooth = false;
  double creaseDegrees = kDefaultCreaseDegrees;
  // Every mesh of the scene in a colour of its own; with mesh2, the facet colours of a
  // binary STL file are kept.
  bool colors = false;
  // An alias beside each mesh identifier, made from the solid's name.
  bool names = false;
};

}  // namespace tesslar
