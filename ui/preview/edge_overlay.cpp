/*
 * Turns the edges of the shown meshes into screen-facing bands and draws them over the picture.
 * Work passes through stages: Want starts measuring in the background, Advance takes the result
 * and starts building the vertices for the wanted angle, and Poll uploads them to one Buffers
 * entry per mesh, which Draw reads. The background tasks touch no GL; Poll, Build, Release and
 * Draw need the view's context current. The optional angles tell which lines are wanted, in the
 * making, made and uploaded, so a new angle repeats the second stage but not the measuring.
 */
#include "edge_overlay.h"

#include <chrono>

#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>

#include "view_matrices.h"
#include "view_shaders.h"

namespace tesslar::ui {

namespace {

// Each line a band of two triangles along it, as wide as the scene's cylinder of
// radius, its ends reaching on by the radius, moved towards the camera by it as the
// cylinder's nearest side is. A fold is drawn where the camera sees one of its faces
// from the front and the other from the back, else it folds away behind the picture.
const char* const kEdgeVertex = R"(
in vec3 position;
in vec3 other;
in float side;
in vec3 normal0;
in vec3 normal1;
uniform mat4 modelView;
uniform mat4 projection;
uniform vec2 viewport;
uniform float radius;
uniform bool orthographic;
uniform bool folds;
uniform vec3 eye;  // in the mesh's coordinates: the camera, or orthographic the way to it
out vec3 meshPosition;
vec4 Nearer(vec3 at) {
  vec4 eyeAt = modelView * vec4(at, 1.0);
  eyeAt.xyz += (orthographic ? vec3(0.0, 0.0, 1.0) : normalize(-eyeAt.xyz)) * radius;
  return eyeAt;
}
void main() {
  meshPosition = position;
  if (folds) {
    vec3 to = orthographic ? eye : eye - 0.5 * (position + other);
    if ((dot(normal0, to) > 0.0) == (dot(normal1, to) > 0.0)) {
      gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
      return;
    }
  }
  vec4 eyeAt = Nearer(position);
  vec4 at = projection * eyeAt;
  vec4 to = projection * Nearer(other);
  // A line that reaches behind the camera is left out: the near plane cuts the part there.
  if (at.w <= 0.0 || to.w <= 0.0) {
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
    return;
  }
  vec2 halfSize = 0.5 * viewport;
  vec2 along = to.xy / to.w * halfSize - at.xy / at.w * halfSize;
  float span = length(along);
  along = span > 0.0 ? along / span : vec2(1.0, 0.0);
  float depth = orthographic ? 1.0 : max(-eyeAt.z, 1e-9);
  float pixels = max(radius * projection[1][1] * halfSize.y / depth, 0.5);
  vec2 shift = (vec2(-along.y, along.x) * side - along) * pixels;
  at.xy += shift / halfSize * at.w;
  gl_Position = at;
}
)";

const char* const kEdgeFragment = R"(
out vec4 fragColor;
void main() {
  CUT_AWAY();
  fragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// Floats per corner: 3 for this end, 3 for the other and 1 for the side; a fold adds two normals
// of 3. AppendBand's order and the offsets in Draw must agree with these.
constexpr int kCreaseFloats = 7;
constexpr int kFoldFloats = 13;

// The six corners of the band from a to b, each with extra floats after its own.
template <typename Extra>
void AppendBand(std::vector<float>& out, const Vector3& a, const Vector3& b, Extra extra) {
  // At a, side is the band's side; at b, whose other end is a, it is turned round.
  const struct {
    bool atA;
    float side;
  } corners[6] = {{true, 1}, {true, -1}, {false, -1}, {true, 1}, {false, -1}, {false, 1}};
  for (const auto& corner : corners) {
    const Vector3& self = corner.atA ? a : b;
    const Vector3& other = corner.atA ? b : a;
    for (const double v : self) out.push_back(static_cast<float>(v));
    for (const double v : other) out.push_back(static_cast<float>(v));
    // The shader takes its direction from this corner to the other end, so it runs backwards at b.
    // For a line from (0,0) to (10,0), side 1 at a shifts up; at b the direction is (-1,0), its
    // normal points down, and only side -1 shifts up as well. Without the change of sign the band
    // would cross itself.
    out.push_back(corner.atA ? corner.side : -corner.side);
    extra(out);
  }
}

}  // namespace

EdgeOverlay::EdgeOverlay() = default;
// Waits for a background task still running, as futures of std::async do. The GPU buffers are not
// freed here: Release must have run before.
EdgeOverlay::~EdgeOverlay() = default;

void EdgeOverlay::Show(std::shared_ptr<const TriangleStore> triangles) {
  triangles_ = std::move(triangles);
  // Dropping a future of std::async blocks until its task ends, so a measuring still under way
  // holds up this call. The GPU buffers need a context to be freed and are only marked stale, for
  // Poll.
  measuring_ = {};
  lining_ = {};
  made_.reset();
  solids_.clear();
  closed_.clear();
  linesMade_.reset();
  uploaded_.reset();
  stale_ = true;
}

void EdgeOverlay::Want(bool closedness, std::optional<double> degrees) {
  degrees_ = degrees;
  if (!triangles_ || (!closedness && !degrees)) return;
  if (solids_.empty() && !measuring_.valid()) {
    // The task holds its own reference to the store, so the triangles outlive a Show that replaces
    // them meanwhile.
    measuring_ = std::async(std::launch::async, [store = triangles_] {
      std::vector<std::shared_ptr<const SolidEdges>> solids;
      for (const StoredMesh& mesh : store->meshes) {
        solids.push_back(std::make_shared<const SolidEdges>(mesh));
      }
      return solids;
    });
  }
}

// Moves on by as many stages as are finished. Without wait it returns true at the first task still
// running; with wait it blocks on each. If 45 degrees are wanted while the lines for 30 are being
// made, those are taken first and a new task is then started for 45.
bool EdgeOverlay::Advance(bool wait) {
  const auto ready = [wait](const auto& future) {
    if (wait) future.wait();
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  if (measuring_.valid()) {
    if (!ready(measuring_)) return true;
    solids_ = measuring_.get();
    closed_.clear();
    for (const auto& solid : solids_) closed_.push_back(solid->Closed());
  }
  if (solids_.empty()) return false;
  if (lining_.valid()) {
    if (!ready(lining_)) return true;
    made_ = lining_.get();
    // linesMade_ is not set to another angle while a task runs, so it is the angle of these lines.
    // If Release has cleared it, madeOf_ is empty too: Draw skips the lines and they are made
    // again below.
    madeOf_ = linesMade_;
  }
  if (!degrees_ || linesMade_ == degrees_) return false;
  // Lines of another angle: made anew, in the background.
  linesMade_ = degrees_;
  lining_ = std::async(std::launch::async, [solids = solids_, degrees = *degrees_] {
    std::vector<Lines> lines(solids.size());
    std::vector<std::vector<FoldEdge>> folds(solids.size());
    std::size_t foldCount = 0;
    for (std::size_t i = 0; i < solids.size(); ++i) {
      for (const EdgeLine& line : solids[i]->Drawn(degrees)) {
        AppendBand(lines[i].creases, line.from, line.to, [](std::vector<float>&) {});
      }
      folds[i] = solids[i]->Folds(degrees);
      foldCount += folds[i].size();
    }
    // The limit counts the folds of all meshes together, and beyond it none gets a silhouette. At
    // 150000 folds, 6 corners of 13 floats come to about 47 MB.
    if (foldCount > kMostFoldEdges) return lines;
    for (std::size_t i = 0; i < solids.size(); ++i) {
      for (const FoldEdge& fold : folds[i]) {
        AppendBand(lines[i].folds, fold.from, fold.to, [&](std::vector<float>& out) {
          for (const Vector3& normal : fold.normals) {
            for (const double v : normal) out.push_back(static_cast<float>(v));
          }
        });
      }
    }
    return lines;
  });
  // The recursion ends after one more round: degrees_ has not changed, so linesMade_ now equals
  // it.
  return wait ? Advance(true) : true;
}

bool EdgeOverlay::Poll(QOpenGLExtraFunctions& gl) {
  if (stale_) {
    ReleaseBuffers(gl);
    stale_ = false;
  }
  const bool working = Advance(false);
  if (made_) {
    ReleaseBuffers(gl);
    for (const Lines& mesh : *made_) {
      // A mesh without lines gets an entry too, with buffer name 0, so that the index still
      // matches frame.items in Draw.
      Buffers& gpu = buffers_.emplace_back();
      const auto upload = [&](const std::vector<float>& floats, unsigned& buffer) {
        if (floats.empty()) return;
        gl.glGenBuffers(1, &buffer);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats.size() * sizeof(float)),
                        floats.data(), GL_STATIC_DRAW);
      };
      upload(mesh.creases, gpu.creases);
      gpu.creaseCorners = static_cast<int>(mesh.creases.size() / kCreaseFloats);
      upload(mesh.folds, gpu.folds);
      gpu.foldCorners = static_cast<int>(mesh.folds.size() / kFoldFloats);
    }
    made_.reset();
    // Set last, because ReleaseBuffers above clears it.
    uploaded_ = madeOf_;
  }
  return working;
}

void EdgeOverlay::Wait() { Advance(true); }

void EdgeOverlay::Build(bool es) {
  program_ = BuildProgram(kEdgeVertex, kEdgeFragment, "position", es, false, true);
}

void EdgeOverlay::ReleaseBuffers(QOpenGLExtraFunctions& gl) {
  for (Buffers& gpu : buffers_) {
    if (gpu.creases != 0) gl.glDeleteBuffers(1, &gpu.creases);
    if (gpu.folds != 0) gl.glDeleteBuffers(1, &gpu.folds);
  }
  buffers_.clear();
  uploaded_.reset();
}

// The measured solids stay, so only the lines have to be made again. Build must run before the
// next Draw, which does nothing without a program.
void EdgeOverlay::Release(QOpenGLExtraFunctions& gl) {
  ReleaseBuffers(gl);
  // Lines made for the context that goes are made anew for the next.
  linesMade_.reset();
  program_.reset();
}

void EdgeOverlay::Draw(QOpenGLExtraFunctions& gl, const MeshFrame& frame, const ViewCamera& camera,
                       const Matrix4& placement) const {
  // Until the lines of a new angle are made, those of the last are drawn.
  if (!degrees_ || !uploaded_ || buffers_.size() != frame.items.size() || !program_ ||
      !program_->isLinked()) {
    return;
  }
  QOpenGLShaderProgram& program = *program_;
  program.bind();
  gl.glUniformMatrix4fv(program.uniformLocation("projection"), 1, GL_FALSE, frame.projection);
  program.setUniformValue(
      "viewport", QVector2D(static_cast<float>(frame.width), static_cast<float>(frame.height)));
  // What the picture shows across its height at look_at, and the radius that makes the
  // lines kEdgePixels wide there.
  const double distance = std::sqrt(Dot(Between(camera.location(), camera.lookAt()),
                                        Between(camera.location(), camera.lookAt())));
  // Element 5 scales y: for an orthographic camera it is 2 / height, in perspective the height at
  // the distance is 2 * distance / it. With a scale of 2 at distance 10 the picture shows 10
  // units; over 500 pixels that is 0.02 units a pixel.
  const double height = camera.orthographic() ? 2 / static_cast<double>(frame.projection[5])
                                              : 2 * distance / frame.projection[5];
  program.setUniformValue("radius",
                          static_cast<float>(kEdgePixels / 2 * height / std::max(frame.height, 1)));
  program.setUniformValue("orthographic", camera.orthographic());
  const int position = 0;
  const int other = program.attributeLocation("other");
  const int side = program.attributeLocation("side");
  const int normals[2] = {program.attributeLocation("normal0"),
                          program.attributeLocation("normal1")};
  const Vector3 back = Between(camera.lookAt(), camera.location());
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    const Buffers& gpu = buffers_[i];
    const MeshFrame::Item& item = frame.items[i];
    float modelView[16];
    float model[16];
    frame.ItemMatrices(item, modelView, model);
    gl.glUniformMatrix4fv(program.uniformLocation("modelView"), 1, GL_FALSE, modelView);
    SetSection(gl, program, item);
    // The camera as the mesh sees it, before its placement and move.
    const Matrix4 toMesh =
        Inverse(Times(item.loose ? Translation({0, 0, 0}) : placement,
                      Translation({item.offset[0], item.offset[1], item.offset[2]})));
    const Vector3 from = camera.location();
    // The fourth component is 0 for a direction, which the translation must not move, and 1 for
    // the camera's position.
    const Vector4 eye = camera.orthographic() ? Apply(toMesh, {back[0], back[1], back[2], 0})
                                              : Apply(toMesh, {from[0], from[1], from[2], 1});
    program.setUniformValue("eye", QVector3D(static_cast<float>(eye[0]), static_cast<float>(eye[1]),
                                             static_cast<float>(eye[2])));
    const auto draw = [&](unsigned buffer, int corners, int floats, bool folds) {
      if (buffer == 0 || corners == 0) return;
      program.setUniformValue("folds", folds);
      gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
      const auto stride = static_cast<GLsizei>(static_cast<std::size_t>(floats) * sizeof(float));
      const auto at = [](int index) {
        return reinterpret_cast<const void*>(static_cast<std::size_t>(index) * sizeof(float));
      };
      gl.glEnableVertexAttribArray(position);
      gl.glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, stride, at(0));
      gl.glEnableVertexAttribArray(static_cast<GLuint>(other));
      gl.glVertexAttribPointer(static_cast<GLuint>(other), 3, GL_FLOAT, GL_FALSE, stride, at(3));
      gl.glEnableVertexAttribArray(static_cast<GLuint>(side));
      gl.glVertexAttribPointer(static_cast<GLuint>(side), 1, GL_FLOAT, GL_FALSE, stride, at(6));
      for (int k = 0; k < 2; ++k) {
        if (normals[k] < 0) continue;
        const auto index = static_cast<GLuint>(normals[k]);
        // Creases carry no normals. Their arrays are switched off and given a constant, or the
        // pointers set for the previous mesh's folds would still be read.
        if (folds) {
          gl.glEnableVertexAttribArray(index);
          gl.glVertexAttribPointer(index, 3, GL_FLOAT, GL_FALSE, stride, at(7 + 3 * k));
        } else {
          gl.glDisableVertexAttribArray(index);
          gl.glVertexAttrib3f(index, 0, 0, 1);
        }
      }
      gl.glDrawArrays(GL_TRIANGLES, 0, corners);
    };
    draw(gpu.creases, gpu.creaseCorners, kCreaseFloats, false);
    draw(gpu.folds, gpu.foldCorners, kFoldFloats, true);
  }
  // Switched off so that later draws do not read these buffers through them; position stays
  // enabled.
  for (const int index : {other, side, normals[0], normals[1]}) {
    if (index >= 0) gl.glDisableVertexAttribArray(static_cast<GLuint>(index));
  }
}

}  // namespace tesslar::ui
