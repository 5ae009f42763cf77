// POV Scene File
@CREDIT@
// File: @DIR@/scene.pov
// Date: 22.12.2026 13:28:24

// Standard pre-defined colors
#include "colors.inc"

//typical camera
camera {
  location  <0.0 , 200.0 ,-500.0>
  // SW uses right-handed-coordinates, so if you want POV
  // to use it uncommend the following line
  //right <-1.33, 0, 0>
  look_at   <0.0 , 0.0 , 0.0>
}

// create a regular point light source
light_source
{
  0*x                 // light's position (translated below)
  color White         // light's color
  translate <-2000, 4000, -2000>
}

// Create an infinite sphere around scene and allow any texture on it
sky_sphere {
  pigment {
    gradient y
    color_map { [0.0 color blue 0.6] [1.0 color rgb 1] }
  }
}

#include "part.inc"
object {// Assembly
  union { // to take control of assembly
    object { // SW_Mesh_1
      // is File @DIR@/part.inc
      SW_Mesh_1
      // to access every single Part 
      texture { pigment { color Red } }
    }
  } // close union
  // sample transaltion of assembly 
  translate <0, 0, 0>
} // close object

