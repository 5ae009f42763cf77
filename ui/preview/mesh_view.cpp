#include "mesh_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include "drawing_threads.h"
#include "mesh_frame.h"
#include "tesslar/coarse_triangles.h"
#include "tesslar/scene_palette.h"
#include "view_shaders.h"

namespace tesslar::ui {

namespace {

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
  // Their contexts share the view's: they end first.
  threads_.reset();
  makeCurrent();
  ReleaseBuffers();
  glDeleteBuffers(1, &skyBuffer_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  skyBuffer_ = vertexArray_ = 0;
  meshProgram_.reset();
  skyProgram_.reset();
  shareProgram_.reset();
  doneCurrent();
}

bool MeshView::Available() {
  QOpenGLContext probe;
  return probe.create();
}

void MeshView::ShowTriangles(std::shared_ptr<const TriangleStore> triangles,
                             const SceneOptions& placement) {
  triangles_ = std::move(triangles);
  fullPictureMs_ = 0;  // until the new triangles' first picture tells
  // The copies are made beside the event loop: the full picture comes first, drawn from
  // the corners as they are.
  coarse_ = {};
  coarseCorners_.clear();
  shared_ = {};
  sharedCorners_.clear();
  if (triangles_) {
    coarse_ = std::async(std::launch::async, [store = triangles_, budget = movingBudget_] {
      return CoarseTriangles(*store, budget);
    });
    shared_ = std::async(std::launch::async, [store = triangles_] {
      std::vector<SharedCorners> shared;
      for (const StoredMesh& mesh : store->meshes) shared.push_back(ShareCorners(mesh.corners));
      return shared;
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
  emit CameraFitted();
}

void MeshView::ShowStandard(StandardView view) {
  camera_.Show(view, shown_);
  update();
  emit CameraFitted();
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
  meshProgram_ = BuildProgram(kMeshVertex, kMeshFragment, "position", es);
  skyProgram_ = BuildProgram(kSkyVertex, kSkyFragment, "corner", es);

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

  // The threads make their contexts while the view draws its first pictures alone.
  const int threads =
      threadsWanted_ > 0 ? threadsWanted_
                         : (SoftwareRenderer(*this)
                                ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()) /
                                                 kCoresPerDrawingThread,
                                             1, kMostDrawingThreads)
                                : 1);
  if (threads > 1 && QOpenGLContext::supportsThreadedOpenGL()) {
    const int others = threads - 1;
    shareProgram_ = BuildProgram(kShareVertex, ShareFragment(others).constData(), "corner", es);
    shareProgram_->bind();
    for (int i = 0; i < others; ++i) {
      shareProgram_->setUniformValue(("color" + QByteArray::number(i)).constData(), 2 * i);
      shareProgram_->setUniformValue(("depth" + QByteArray::number(i)).constData(), 2 * i + 1);
    }
    if (shareProgram_->isLinked()) {
      threads_ = std::make_unique<DrawingThreads>(context(), others, vertexArrays_);
    }
  }
}

void MeshView::ReleaseBuffers() {
  for (MeshBuffer& mesh : buffers_) {
    glDeleteBuffers(1, &mesh.buffer);
    if (mesh.indices != 0) glDeleteBuffers(1, &mesh.indices);
    if (mesh.coarseBuffer != 0) glDeleteBuffers(1, &mesh.coarseBuffer);
  }
  buffers_.clear();
  coarseUploaded_ = false;
  sharedUploaded_ = false;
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
  // The drawing threads read the buffers in their own contexts.
  if (threads_) glFinish();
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
  if (threads_) glFinish();
  return true;
}

void MeshView::UploadSharedCorners() {
  if (sharedUploaded_) return;
  if (shared_.valid()) {
    if (shared_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    sharedCorners_ = shared_.get();
  }
  if (sharedCorners_.size() != buffers_.size()) return;
  sharedUploaded_ = true;
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    const SharedCorners& shared = sharedCorners_[i];
    // Empty where a mesh has more corners than the numbers count: drawn as it is.
    if (shared.triangles.size() != 3 * static_cast<std::size_t>(buffers_[i].triangles)) continue;
    MeshBuffer& mesh = buffers_[i];
    glDeleteBuffers(1, &mesh.buffer);
    mesh.buffer = Buffer(shared.positions);
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(shared.triangles.size() * sizeof(std::uint32_t)),
                 shared.triangles.data(), GL_STATIC_DRAW);
  }
  if (threads_) glFinish();
}

void MeshView::resizeGL(int width, int height) {
  camera_.SetAspect(static_cast<double>(width) / std::max(1, height));
}

void MeshView::paintGL() {
  if (uploadPending_) Upload();
  QElapsedTimer timer;
  timer.start();
  if (vertexArrays_) glBindVertexArray(vertexArray_);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawSky();
  if (DrawMeshes()) {
    // The renderer draws after the calls return: the picture's time is until it is done.
    glFinish();
    fullPictureMs_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  }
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

bool MeshView::DrawMeshes() {
  drawn_ = 0;
  threadsUsed_ = 1;
  if (buffers_.empty()) return false;
  UploadSharedCorners();
  const ViewMatrices matrices = camera_.Matrices(shown_);
  MeshFrame frame;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  frame.width = viewport[2];
  frame.height = viewport[3];
  ToFloats(Times(matrices.view, PlacementMatrix(placement_)), frame.placed);
  ToFloats(matrices.view, frame.loose);
  ToFloats(matrices.projection, frame.projection);
  // The one rule for a coarser picture: only while moving, where the full one is too slow
  // to follow the mouse, and not before the coarse copy is there.
  const bool coarse = moving_ && fullPictureMs_ > coarseAboveMs_ && CoarseReady();
  for (const MeshBuffer& mesh : buffers_) {
    frame.items.push_back({coarse ? mesh.coarseBuffer : mesh.buffer,
                           static_cast<std::size_t>(coarse ? mesh.coarseTriangles : mesh.triangles),
                           mesh.loose, mesh.color, coarse ? 0u : mesh.indices});
  }
  drawn_ = frame.Triangles();
  if (threads_ && drawn_ >= kSharedTriangles && threads_->Ready()) {
    threads_->Start(frame);
    frame.Draw(*this, *meshProgram_, 0, threads_->ShareBegins(frame, 1));
    threads_->Wait();
    threadsUsed_ = threads_->shares();
    LayShares();
  } else {
    frame.Draw(*this, *meshProgram_, 0, drawn_);
  }
  return !coarse;
}

void MeshView::LayShares() {
  // Only where the assembly can be: a part small in the picture leaves most pixels alone.
  const ViewMatrices matrices = camera_.Matrices(shown_);
  const Matrix4 clip = Times(matrices.projection, matrices.view);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  double left = 1;
  double right = -1;
  double bottom = 1;
  double top = -1;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector4 at = Apply(clip, {(corner & 1) != 0 ? shown_.max[0] : shown_.min[0],
                                    (corner & 2) != 0 ? shown_.max[1] : shown_.min[1],
                                    (corner & 4) != 0 ? shown_.max[2] : shown_.min[2], 1});
    if (!(at[3] > 0)) {
      left = bottom = -1;
      right = top = 1;
      break;
    }
    left = std::min(left, at[0] / at[3]);
    right = std::max(right, at[0] / at[3]);
    bottom = std::min(bottom, at[1] / at[3]);
    top = std::max(top, at[1] / at[3]);
  }
  // A pixel more each way, for the floats the renderer rounds to.
  const auto pixel = [](double at, int size, int more) {
    return std::clamp(static_cast<int>(std::floor((at + 1) / 2 * size)) + more, 0, size);
  };
  const int x0 = pixel(left, viewport[2], -1);
  const int y0 = pixel(bottom, viewport[3], -1);
  const int x1 = pixel(right, viewport[2], 2);
  const int y1 = pixel(top, viewport[3], 2);
  if (x1 <= x0 || y1 <= y0) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  shareProgram_->bind();
  for (int i = 0; i < threads_->count(); ++i) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + 2 * i));
    glBindTexture(GL_TEXTURE_2D, threads_->color(i));
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + 2 * i + 1));
    glBindTexture(GL_TEXTURE_2D, threads_->depth(i));
  }
  glBindBuffer(GL_ARRAY_BUFFER, skyBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  for (int i = 2 * threads_->count() - 1; i >= 0; --i) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glDisable(GL_SCISSOR_TEST);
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
  emit CameraTurned();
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
  emit CameraTurned();
}

}  // namespace tesslar::ui
