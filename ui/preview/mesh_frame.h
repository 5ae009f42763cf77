#pragma once
// MeshFrame: what one picture of MeshView draws of the meshes, for the view's context
// and for its drawing threads alike: buffers, transforms, the lights with their shadow
// maps, the surroundings and each mesh's finish.

#include <cstddef>
#include <vector>

#include "tesslar/look_facts.h"

class QOpenGLExtraFunctions;
class QOpenGLShaderProgram;

namespace tesslar::ui {

// The lights and surroundings of a picture, as the look's shaders take them.
struct FrameLook {
  struct Light {
    float position[3] = {0, 0, 0};
    float intensity = 0;
    float matrix[16] = {};  // the scene to the light's clip space
    float axis[3] = {0, 0, -1};
    float range[2] = {0, 1};  // near and far along the axis
    float softness = 0;       // the half width of its shadow's edge, in the map's shares
    int grid = 2;             // the side of the grid of points its shadow map is read at
    float offset = 0;         // how far a point is moved off its surface before the map is read
    unsigned shadowMap = 0;   // a depth texture, 0 where there is none
  };
  float camera[3] = {0, 0, 0};
  // An orthographic camera's rays all run from the scene towards it along this.
  bool orthographic = false;
  float towardsCamera[3] = {0, 0, 1};
  int lightCount = 0;
  Light lights[2];
  bool shadows = false;
  bool studio = false;
  bool floorSeen = false;
  float floorHeight = 0;

  // Sets the uniforms of kLookCommon in the bound program and binds the shadow maps to
  // the texture units 0 and 1.
  void Apply(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program) const;
};

struct MeshFrame {
  struct Item {
    unsigned buffer = 0;
    std::size_t triangles = 0;
    bool loose = false;
    const float* color = nullptr;
    unsigned indices = 0;  // the triangles' numbers of positions, or 0: corners as they are
    unsigned normals = 0;  // a normal for each corner, or 0: the face's own
    const SurfaceFinish* finish = &kDefaultFinish;
    float finishNumber = 0;  // its row in the picture pass's finishes, as a share of 255
    // The explosion's move of the mesh, in its own coordinates before the placement.
    float offset[3] = {0, 0, 0};
    // What the section takes away, in the mesh's own coordinates: the points p with
    // dot(removed[i].xyz, p) >= removed[i].w for each of the first sections rows.
    int sections = 0;
    float removed[3][4] = {};
    bool capped = false;  // closed and cut: its cut faces are drawn
  };
  int width = 0;
  int height = 0;
  float projection[16];
  float placed[16];  // the view of the placed assembly
  float loose[16];   // the view of the loose facets
  float placement[16];
  std::vector<Item> items;
  FrameLook look;
  // Whether the meshes' surfaces are drawn for the picture pass (kSurfaceFragment), not
  // shaded as they are drawn.
  bool surfaces = false;
  // Whether some item is cut: drawn with the programs built with the section test.
  bool section = false;

  // The matrices of item: its view (modelView) and its placement in the scene (model),
  // the explosion's move included.
  void ItemMatrices(const Item& item, float modelView[16], float model[16]) const;

  std::size_t Triangles() const {
    std::size_t count = 0;
    for (const Item& item : items) count += item.triangles;
    return count;
  }

  // Draws the triangles from begin to end (counted over all items) with the mesh program.
  void Draw(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program, std::size_t begin,
            std::size_t end) const;
  // Draws every triangle's depth with the shadow program: projection and the views of
  // the frame are the light's.
  void DrawDepth(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program) const;
};

// Sets what the section takes away of item in the bound program, where it tests it.
void SetSection(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program,
                const MeshFrame::Item& item);

}  // namespace tesslar::ui
