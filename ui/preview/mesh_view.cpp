#include "mesh_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include "tesslar/coarse_triangles.h"
#include "tesslar/scene_palette.h"

namespace tesslar::ui {

namespace {

// GLSL that desktop OpenGL from 3.0 and OpenGL ES 3.0 both take, after its version line.
constexpr const char* kMeshVertex = R"(
in vec3 position;
uniform mat4 modelView;
uniform mat4 projection;
out vec3 eyePosition;
void main() {
  vec4 eye = modelView * vec4(position, 1.0);
  eyePosition = eye.xyz;
  gl_Position = projection * eye;
}
)";

// Flat shading without normals in the buffers: the triangle's plane from the change of
// its eye position across the pixels. The headlight lights either face, with the
// ambient and diffuse shares of POV-Ray's default finish; the colour is written with
// the gamma of POV-Ray's pictures.
constexpr const char* kMeshFragment = R"(
in vec3 eyePosition;
uniform vec3 color;
uniform float gamma;
out vec4 fragColor;
void main() {
  vec3 normal = normalize(cross(dFdx(eyePosition), dFdy(eyePosition)));
  float light = abs(dot(normal, normalize(-eyePosition)));
  fragColor = vec4(pow(color * (0.1 + 0.6 * light), vec3(1.0 / gamma)), 1.0);
}
)";

// The sky as POV-Ray's sky_sphere of a head of our own shows it: each pixel's ray, as
// the camera casts it, coloured by its height with the gradient stretched and moved
// down (kSeamlessSkyLines).
constexpr const char* kSkyVertex = R"(
in vec2 corner;
out vec2 picture;
void main() {
  picture = corner;
  gl_Position = vec4(corner, 0.999999, 1.0);
}
)";
constexpr const char* kSkyFragment = R"(
in vec2 picture;
uniform vec3 forward;
uniform vec3 right;
uniform vec3 up;
uniform vec3 below;
uniform vec3 above;
uniform float spread;
uniform float gamma;
out vec4 fragColor;
void main() {
  vec3 ray = normalize(forward + 0.5 * picture.x * right + 0.5 * picture.y * up);
  float height = fract((ray.y + 0.5 * spread) / spread);
  fragColor = vec4(pow(mix(below, above, height), vec3(1.0 / gamma)), 1.0);
}
)";

QByteArray Versioned(const char* source, bool es) {
  return QByteArray(es ? "#version 300 es\nprecision highp float;\n" : "#version 130\n") + source;
}

void ToFloats(const Matrix4& m, float* out) {
  for (std::size_t i = 0; i < m.size(); ++i) out[i] = static_cast<float>(m[i]);
}

Matrix4 Times(const Matrix4& a, const Matrix4& b) {
  Matrix4 product{};
  for (std::size_t column = 0; column < 4; ++column) {
    for (std::size_t row = 0; row < 4; ++row) {
      for (std::size_t k = 0; k < 4; ++k) {
        product[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
      }
    }
  }
  return product;
}

// One picture height dragged turns the view half round.
constexpr double kOrbitPerHeight = std::numbers::pi;
constexpr double kZoomPerWheelStep = 1.15;
constexpr int kWheelSettleMs = 200;

}  // namespace

MeshView::MeshView(QWidget* parent) : QOpenGLWidget(parent) {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setDepthBufferSize(24);
  setFormat(format);
  setMinimumSize(160, 120);
  wheelSettles_ = new QTimer(this);
  wheelSettles_->setSingleShot(true);
  wheelSettles_->setInterval(kWheelSettleMs);
  connect(wheelSettles_, &QTimer::timeout, this, [this] {
    if (dragging_ == Qt::NoButton) SetMoving(false);
  });
}

MeshView::~MeshView() {
  ReleaseGl();
  // QOpenGLWidget's destructor ends the context, when this is no MeshView any more.
  if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
}

void MeshView::ReleaseGl() {
  if (context() == nullptr || !meshProgram_) return;
  makeCurrent();
  ReleaseBuffers();
  glDeleteBuffers(1, &skyBuffer_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  skyBuffer_ = vertexArray_ = 0;
  meshProgram_.reset();
  skyProgram_.reset();
  doneCurrent();
}

bool MeshView::Available() {
  QOpenGLContext probe;
  return probe.create();
}

void MeshView::ShowTriangles(std::shared_ptr<const TriangleStore> triangles,
                             const SceneOptions& placement) {
  triangles_ = std::move(triangles);
  // The coarse copy is made beside the event loop: the full picture comes first.
  coarse_ = {};
  coarseCorners_.clear();
  if (triangles_) {
    coarse_ = std::async(std::launch::async, [store = triangles_, budget = movingBudget_] {
      return CoarseTriangles(*store, budget);
    });
  }
  uploadPending_ = true;
  SetPlacement(placement);
}

void MeshView::SetPlacement(const SceneOptions& placement) {
  placement_ = placement;
  shown_ = triangles_ ? ShownExtents(*triangles_, placement_) : Extents{};
  const double aspect = camera_.aspect();
  camera_ = ViewCamera::OfScene(shown_);
  camera_.SetAspect(aspect);
  update();
}

void MeshView::SetCamera(const ViewCamera& camera) {
  const double aspect = camera_.aspect();
  camera_ = camera;
  camera_.SetAspect(aspect);
  update();
}

void MeshView::Fit() {
  camera_.Fit(shown_);
  update();
}

void MeshView::ShowStandard(StandardView view) {
  camera_.Show(view, shown_);
  update();
}

void MeshView::SetMoving(bool moving) {
  if (moving_ == moving) return;
  moving_ = moving;
  update();
}

void MeshView::initializeGL() {
  initializeOpenGLFunctions();
  // A widget moved to another window gets a new context; what lived in the old one goes
  // with it, and is made anew here.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MeshView::ReleaseGl,
          Qt::UniqueConnection);
  const bool es = context()->isOpenGLES();
  const auto build = [&](const char* vertex, const char* fragment, const char* attribute) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, Versioned(vertex, es));
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, Versioned(fragment, es));
    program->bindAttributeLocation(attribute, 0);
    if (!program->link()) qWarning("MeshView: %s", qPrintable(program->log()));
    return program;
  };
  meshProgram_ = build(kMeshVertex, kMeshFragment, "position");
  skyProgram_ = build(kSkyVertex, kSkyFragment, "corner");

  // A core profile draws nothing without a vertex array object; one serves every draw.
  const QSurfaceFormat format = context()->format();
  vertexArrays_ = es || format.majorVersion() >= 3;
  if (vertexArrays_) {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
  }
  // One triangle that covers the whole picture.
  const float corners[] = {-1, -1, 3, -1, -1, 3};
  glGenBuffers(1, &skyBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, skyBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);  // STL facets face either way
  uploadPending_ = true;
}

void MeshView::ReleaseBuffers() {
  for (MeshBuffer& mesh : buffers_) {
    glDeleteBuffers(1, &mesh.buffer);
    if (mesh.coarseBuffer != 0) glDeleteBuffers(1, &mesh.coarseBuffer);
  }
  buffers_.clear();
  coarseUploaded_ = false;
}

void MeshView::Upload() {
  uploadPending_ = false;
  ReleaseBuffers();
  if (!triangles_) return;
  for (const StoredMesh& mesh : triangles_->meshes) {
    MeshBuffer& gpu = buffers_.emplace_back();
    gpu.triangles = static_cast<int>(mesh.TriangleCount());
    gpu.loose = mesh.loose;
    const SceneColor color =
        mesh.loose ? kNoPigment : kScenePalette[mesh.pigment % kScenePalette.size()].color;
    gpu.color[0] = color.red;
    gpu.color[1] = color.green;
    gpu.color[2] = color.blue;
    gpu.buffer = Buffer(mesh.corners);
  }
}

unsigned MeshView::Buffer(const std::vector<float>& corners) {
  unsigned buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)),
               corners.data(), GL_STATIC_DRAW);
  return buffer;
}

bool MeshView::CoarseReady() {
  if (coarseUploaded_) return true;
  if (coarse_.valid()) {
    if (coarse_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    coarseCorners_ = coarse_.get();
  }
  // Empty when the store needs no coarse copy.
  if (coarseCorners_.size() != buffers_.size()) return false;
  for (std::size_t i = 0; i < coarseCorners_.size(); ++i) {
    buffers_[i].coarseBuffer = Buffer(coarseCorners_[i]);
    buffers_[i].coarseTriangles =
        static_cast<int>(coarseCorners_[i].size() / StoredMesh::kFloatsPerTriangle);
  }
  coarseUploaded_ = true;
  return true;
}

void MeshView::resizeGL(int width, int height) {
  camera_.SetAspect(static_cast<double>(width) / std::max(1, height));
}

void MeshView::paintGL() {
  if (uploadPending_) Upload();
  if (vertexArrays_) glBindVertexArray(vertexArray_);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawSky();
  DrawMeshes();
}

void MeshView::DrawSky() {
  skyProgram_->bind();
  const Vector3 forward = Vector3{camera_.lookAt()[0] - camera_.location()[0],
                                  camera_.lookAt()[1] - camera_.location()[1],
                                  camera_.lookAt()[2] - camera_.location()[2]};
  const double length =
      std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
  const auto vector = [](const Vector3& v, double factor) {
    return QVector3D(static_cast<float>(v[0] * factor), static_cast<float>(v[1] * factor),
                     static_cast<float>(v[2] * factor));
  };
  // POV-Ray's direction, as long as its angle makes it: the projection's y scale is
  // twice that length, up having length 1.
  const double direction = camera_.Matrices(shown_).projection[5] / 2;
  skyProgram_->setUniformValue("forward", vector(forward, direction / length));
  skyProgram_->setUniformValue("right", vector(camera_.PictureRight(), camera_.aspect()));
  skyProgram_->setUniformValue("up", vector(camera_.PictureUp(), 1));
  skyProgram_->setUniformValue("below", QVector3D(kSkyBelow.red, kSkyBelow.green, kSkyBelow.blue));
  skyProgram_->setUniformValue("above", QVector3D(kSkyAbove.red, kSkyAbove.green, kSkyAbove.blue));
  skyProgram_->setUniformValue("spread", kSkySpread);
  skyProgram_->setUniformValue("gamma", kPictureGamma);
  glDepthMask(GL_FALSE);
  glBindBuffer(GL_ARRAY_BUFFER, skyBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void MeshView::DrawMeshes() {
  drawn_ = 0;
  if (buffers_.empty()) return;
  const ViewMatrices matrices = camera_.Matrices(shown_);
  float placed[16];
  float loose[16];
  float projection[16];
  ToFloats(Times(matrices.view, PlacementMatrix(placement_)), placed);
  ToFloats(matrices.view, loose);
  ToFloats(matrices.projection, projection);
  meshProgram_->bind();
  const int modelView = meshProgram_->uniformLocation("modelView");
  const int color = meshProgram_->uniformLocation("color");
  glUniformMatrix4fv(meshProgram_->uniformLocation("projection"), 1, GL_FALSE, projection);
  meshProgram_->setUniformValue("gamma", kPictureGamma);
  glEnableVertexAttribArray(0);
  // Until the coarse copy is there, a moving picture is drawn in full.
  const bool coarse = moving_ && CoarseReady();
  for (const MeshBuffer& mesh : buffers_) {
    glUniformMatrix4fv(modelView, 1, GL_FALSE, mesh.loose ? loose : placed);
    glUniform3fv(color, 1, mesh.color);
    glBindBuffer(GL_ARRAY_BUFFER, coarse ? mesh.coarseBuffer : mesh.buffer);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    const int count = coarse ? mesh.coarseTriangles : mesh.triangles;
    glDrawArrays(GL_TRIANGLES, 0, 3 * count);
    drawn_ += static_cast<std::size_t>(count);
  }
}

void MeshView::mousePressEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  if (button != Qt::LeftButton && button != Qt::MiddleButton)
    return QOpenGLWidget::mousePressEvent(event);
  dragging_ = button;
  lastMouse_ = event->position().toPoint();
}

void MeshView::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ == Qt::NoButton) return QOpenGLWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  const double height = std::max(1, this->height());
  const double right = (at.x() - lastMouse_.x()) / height;
  const double down = (at.y() - lastMouse_.y()) / height;
  lastMouse_ = at;
  const bool pan = dragging_ == Qt::MiddleButton || (event->modifiers() & Qt::ShiftModifier);
  // The assembly follows the mouse: the camera goes the other way.
  if (pan) {
    camera_.Pan(-right, down);
  } else {
    camera_.Orbit(-right * kOrbitPerHeight, down * kOrbitPerHeight);
  }
  moving_ = true;
  update();
}

void MeshView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != dragging_) return QOpenGLWidget::mouseReleaseEvent(event);
  dragging_ = Qt::NoButton;
  SetMoving(false);
}

void MeshView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QOpenGLWidget::mouseDoubleClickEvent(event);
  Fit();
}

void MeshView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return QOpenGLWidget::wheelEvent(event);
  camera_.Zoom(std::pow(kZoomPerWheelStep, steps));
  moving_ = true;
  wheelSettles_->start();
  update();
}

}  // namespace tesslar::ui
