/*
 * Draws the flat faces that close a mesh where section planes cut it open. For each item, a first
 * pass flips the stencil once per face along each pixel's ray, and a second pass fills the pixels
 * with an odd count, its shader computing the cut point, depth and colour. Draw needs a stencil
 * buffer and a program linked by Build, without which it returns at once. It leaves the stencil
 * test off, and depth test, depth writes and colour writes on.
 */
#include "section_caps.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>

#include "view_matrices.h"
#include "view_shaders.h"

namespace tesslar::ui {

namespace {

// The pixel's ray in the mesh's coordinates, from the near to the far plane, where it
// leaves the space the section takes away; the cut face there, facing the camera.
const char* const kCapFragment = R"(
in vec2 picture;
uniform mat4 pictureToMesh;
uniform mat4 meshToPicture;
uniform mat4 model;
uniform int sections;
uniform vec4 removed[3];
uniform bool surfaces;
uniform float finishNumber;
out vec4 fragColor;
void main() {
  vec4 near = pictureToMesh * vec4(picture, -1.0, 1.0);
  vec4 far = pictureToMesh * vec4(picture, 1.0, 1.0);
  vec3 from = near.xyz / near.w;
  vec3 along = far.xyz / far.w - from;
  float leaves = 2.0;
  vec3 plane = vec3(0.0);
  for (int i = 0; i < 3; ++i) {
    if (i >= sections) break;
    float inside = dot(removed[i].xyz, from) - removed[i].w;
    float towards = dot(removed[i].xyz, along);
    // A ray that starts in the space kept sees no cut face: the camera is on the other side.
    if (inside < 0.0) discard;
    if (towards < 0.0 && inside / -towards < leaves) {
      leaves = inside / -towards;
      plane = removed[i].xyz;
    }
  }
  if (leaves > 1.0) discard;
  vec3 meshAt = from + leaves * along;
  vec4 clip = meshToPicture * vec4(meshAt, 1.0);
  gl_FragDepth = clamp(clip.z / clip.w * 0.5 + 0.5, 0.0, 1.0);
  vec3 at = (model * vec4(meshAt, 1.0)).xyz;
  vec3 normal = normalize(mat3(model) * plane);
  if (dot(normal, ToCamera(at)) < 0.0) normal = -normal;
  if (surfaces) {
    fragColor = vec4(normal * 0.5 + 0.5, finishNumber);
    return;
  }
  vec4 places[2];
  vec2 slopes[2];
  for (int i = 0; i < 2; ++i) {
    places[i] = InMap(i, at, normal);
    slopes[i] = Slope(places[i]);
  }
  Finish finish = FinishNumbered(int(finishNumber * 255.0 + 0.5));
  fragColor = Picture(Shade(at, normal, finish, places, slopes).rgb, 1.0);
}
)";

}  // namespace

SectionCaps::SectionCaps() = default;
SectionCaps::~SectionCaps() = default;

void SectionCaps::Build(bool es) {
  program_ = BuildProgram(kPictureVertex, kCapFragment, "corner", es, true);
}

void SectionCaps::Release() { program_.reset(); }

void SectionCaps::Draw(QOpenGLExtraFunctions& gl, const MeshFrame& frame,
                       const std::vector<MeshFrame::Item>& items, QOpenGLShaderProgram& meshes,
                       const Matrix4& clip, const Matrix4& placement, float cutFinish,
                       unsigned picture) const {
  if (items.empty() || !program_ || !program_->isLinked()) return;
  gl.glEnable(GL_STENCIL_TEST);
  // glClear obeys this mask as well, so all the bits must be writable for the clearing below.
  gl.glStencilMask(0xff);
  // Each item is counted and filled on its own: faces of two meshes in one count would spoil the
  // parity.
  for (const MeshFrame::Item& item : items) {
    // The parity of the faces behind the section along each pixel's ray: every face,
    // however deep, nothing written but the stencil.
    gl.glClear(GL_STENCIL_BUFFER_BIT);
    gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glStencilFunc(GL_ALWAYS, 0, 1);
    // Inverting flips the value between 0 and 255, and the test below looks at the lowest bit
    // alone: two faces give 0, no cut face; three give 255, a cut face.
    gl.glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    // A copy with a single item keeps the frame's look and other settings for the draw.
    MeshFrame alone = frame;
    alone.items = {item};
    alone.Draw(gl, meshes, 0, item.triangles);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    // Needed again so that the cut face is hidden or shown by the depth its shader writes.
    gl.glEnable(GL_DEPTH_TEST);
    // The cut face where the parity is odd: the point the ray leaves on lies inside.
    gl.glStencilFunc(GL_EQUAL, 1, 1);
    gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    QOpenGLShaderProgram& program = *program_;
    program.bind();
    frame.look.Apply(gl, program);
    // The move applies first, then the placement. The planes are in the mesh's coordinates before
    // its move, so the inverse takes the pixel's ray back through both.
    const Matrix4 model =
        Times(placement, Translation({item.offset[0], item.offset[1], item.offset[2]}));
    const Matrix4 toPicture = Times(clip, model);
    float values[16];
    ToFloats(Inverse(toPicture), values);
    gl.glUniformMatrix4fv(program.uniformLocation("pictureToMesh"), 1, GL_FALSE, values);
    ToFloats(toPicture, values);
    gl.glUniformMatrix4fv(program.uniformLocation("meshToPicture"), 1, GL_FALSE, values);
    ToFloats(model, values);
    gl.glUniformMatrix4fv(program.uniformLocation("model"), 1, GL_FALSE, values);
    // The space taken away is where the planes' removed sides overlap, so the ray leaves it at the
    // nearest crossing: with inside 2 and towards -8, after 0.25 of its way. Beyond 1 lies the far
    // plane, and the pixel is dropped.
    SetSection(gl, program, item);
    program.setUniformValue("surfaces", frame.surfaces);
    // Passed as a share of 255: 3/255 becomes int(3.5), finish 3, in the shader.
    program.setUniformValue("finishNumber", cutFinish);
    // Texture unit 4, where MeshView::DrawCaps binds the finish texture before the call.
    program.setUniformValue("finishes", 4);
    // A single triangle of 2D corners starts the shader for the pixels; attribute 1 is switched
    // off because this program takes only the corner.
    gl.glBindBuffer(GL_ARRAY_BUFFER, picture);
    gl.glEnableVertexAttribArray(0);
    gl.glDisableVertexAttribArray(1);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  gl.glDisable(GL_STENCIL_TEST);
}

}  // namespace tesslar::ui
