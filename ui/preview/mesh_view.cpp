#include "mesh_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <thread>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QOffscreenSurface>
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

// The shares that the drawing threads drew, laid over the view's own in one pass: each
// pixel takes the nearest share's colour at its depth, so that the depth test keeps it
// only where it is nearer than the view's own share. On a tie the earlier share stays,
// as the earlier triangle does in one context.
constexpr const char* kShareVertex = R"(
in vec2 corner;
void main() {
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

QByteArray ShareFragment(int shares) {
  QByteArray source = "out vec4 fragColor;\n";
  for (int i = 0; i < shares; ++i) {
    source += QByteArray("uniform highp sampler2D color") + QByteArray::number(i) +
              ";\nuniform highp sampler2D depth" + QByteArray::number(i) + ";\n";
  }
  source +=
      "void main() {\n"
      "  ivec2 pixel = ivec2(gl_FragCoord.xy);\n"
      "  float nearest = 1.0;\n"
      "  vec4 color = vec4(0.0);\n"
      "  float depth;\n";
  for (int i = 0; i < shares; ++i) {
    const QByteArray n = QByteArray::number(i);
    source += "  depth = texelFetch(depth" + n + ", pixel, 0).r;\n  if (depth < nearest) {\n" +
              "    nearest = depth;\n    color = texelFetch(color" + n + ", pixel, 0);\n  }\n";
  }
  source +=
      "  if (nearest >= 1.0) discard;\n"
      "  gl_FragDepth = nearest;\n"
      "  fragColor = color;\n"
      "}\n";
  return source;
}

// Below this many triangles the view's context draws alone: laying the shares over each
// other would cost more than the threads gain.
constexpr std::size_t kSharedTriangles = 50000;
// One drawing thread for every two cores leaves the others to llvmpipe's rasterizer,
// which serves all contexts; more than this many gained nothing on 15 cores.
constexpr int kCoresPerDrawingThread = 2;
constexpr int kMostDrawingThreads = 6;

QByteArray Versioned(const char* source, bool es) {
  return QByteArray(es ? "#version 300 es\nprecision highp float;\n" : "#version 130\n") + source;
}

std::unique_ptr<QOpenGLShaderProgram> BuildProgram(const char* vertex, const char* fragment,
                                                   const char* attribute, bool es) {
  auto program = std::make_unique<QOpenGLShaderProgram>();
  program->addShaderFromSourceCode(QOpenGLShader::Vertex, Versioned(vertex, es));
  program->addShaderFromSourceCode(QOpenGLShader::Fragment, Versioned(fragment, es));
  program->bindAttributeLocation(attribute, 0);
  if (!program->link()) qWarning("MeshView: %s", qPrintable(program->log()));
  return program;
}

// Whether the renderer draws on the CPU, with one thread of the context setting up
// every triangle.
bool SoftwareRenderer(QOpenGLFunctions& gl) {
  const QByteArray renderer = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
  return renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
         renderer.contains("Software Rasterizer");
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

// What one picture draws of the meshes: every mesh's buffer with its transform and
// colour, the triangles of all counted one after the other.
struct MeshFrame {
  struct Item {
    unsigned buffer = 0;
    std::size_t triangles = 0;
    bool loose = false;
    const float* color = nullptr;
    unsigned indices = 0;  // the triangles' numbers of positions, or 0: corners as they are
  };
  int width = 0;
  int height = 0;
  float projection[16];
  float placed[16];
  float loose[16];
  std::vector<Item> items;

  std::size_t Triangles() const {
    std::size_t count = 0;
    for (const Item& item : items) count += item.triangles;
    return count;
  }

  // Draws the triangles from begin to end (counted over all items) with the mesh program.
  void Draw(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program, std::size_t begin,
            std::size_t end) const {
    program.bind();
    gl.glUniformMatrix4fv(program.uniformLocation("projection"), 1, GL_FALSE, projection);
    program.setUniformValue("gamma", kPictureGamma);
    const int modelView = program.uniformLocation("modelView");
    const int color = program.uniformLocation("color");
    gl.glEnableVertexAttribArray(0);
    std::size_t first = 0;
    for (const Item& item : items) {
      const std::size_t from = std::max(begin, first);
      const std::size_t to = std::min(end, first + item.triangles);
      if (from < to) {
        gl.glUniformMatrix4fv(modelView, 1, GL_FALSE, item.loose ? loose : placed);
        gl.glUniform3fv(color, 1, item.color);
        gl.glBindBuffer(GL_ARRAY_BUFFER, item.buffer);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        if (item.indices != 0) {
          gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, item.indices);
          gl.glDrawElements(
              GL_TRIANGLES, static_cast<GLsizei>(3 * (to - from)), GL_UNSIGNED_INT,
              reinterpret_cast<const void*>(3 * (from - first) * sizeof(std::uint32_t)));
        } else {
          gl.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(3 * (from - first)),
                          static_cast<GLsizei>(3 * (to - from)));
        }
      }
      first += item.triangles;
    }
  }
};

// Threads that draw shares of a picture's triangles beside the view's own context, each
// in a context of its own that shares the view's buffers, into a colour and a depth
// texture of its own, for the view to lay over its own share. A software renderer such
// as Mesa's llvmpipe sets every triangle up on the thread of its context: one context
// keeps one core busy with a large part while the others wait.
class DrawingThreads {
 public:
  DrawingThreads(QOpenGLContext* share, int count, bool vertexArrays) {
    for (int i = 0; i < count; ++i) {
      // Offscreen surfaces are made in the GUI thread; a context may use one elsewhere.
      auto worker = std::make_unique<Thread>();
      worker->surface.setFormat(share->format());
      worker->surface.create();
      threads_.push_back(std::move(worker));
    }
    for (int i = 0; i < count; ++i) {
      threads_[static_cast<std::size_t>(i)]->thread =
          std::thread([this, share, i, vertexArrays] { Run(share, i, vertexArrays); });
    }
  }
  ~DrawingThreads() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (const auto& worker : threads_) worker->thread.join();
  }

  int count() const { return static_cast<int>(threads_.size()); }
  // The shares of a picture: the view's own first, then one for each thread.
  int shares() const { return count() + 1; }
  // Whether every thread has its context; until then, and where one has none, the view
  // draws alone.
  bool Ready() {
    const std::lock_guard lock(mutex_);
    return failed_ == 0 && ready_ == count();
  }
  // The triangle that share i of frame (of shares()) begins with; share shares() ends.
  std::size_t ShareBegins(const MeshFrame& frame, int i) const {
    return frame.Triangles() * static_cast<std::size_t>(i) / static_cast<std::size_t>(shares());
  }
  // Sets the threads drawing their shares of frame, which must live until Wait.
  void Start(const MeshFrame& frame) {
    const std::lock_guard lock(mutex_);
    frame_ = &frame;
    pending_ = count();
    ++generation_;
    wake_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    frame_ = nullptr;
  }
  unsigned color(int i) const { return threads_[static_cast<std::size_t>(i)]->color; }
  unsigned depth(int i) const { return threads_[static_cast<std::size_t>(i)]->depth; }

 private:
  struct Thread {
    QOffscreenSurface surface;
    std::thread thread;
    unsigned color = 0;  // textures, in the shared context group
    unsigned depth = 0;
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
  };

  void Run(QOpenGLContext* share, int index, bool vertexArrays) {
    Thread& worker = *threads_[static_cast<std::size_t>(index)];
    QOpenGLContext context;
    context.setFormat(share->format());
    context.setShareContext(share);
    const bool made = context.create() && context.makeCurrent(&worker.surface);
    std::unique_ptr<QOpenGLShaderProgram> program;
    unsigned vertexArray = 0;
    QOpenGLExtraFunctions* gl = made ? context.extraFunctions() : nullptr;
    if (gl != nullptr) {
      program = BuildProgram(kMeshVertex, kMeshFragment, "position", context.isOpenGLES());
      if (vertexArrays) {
        gl->glGenVertexArrays(1, &vertexArray);
        gl->glBindVertexArray(vertexArray);
      }
      gl->glGenFramebuffers(1, &worker.framebuffer);
    }
    const bool drawing = gl != nullptr && program->isLinked() && Resize(*gl, worker, 1, 1);
    std::uint64_t seen = 0;
    {
      const std::lock_guard lock(mutex_);
      (drawing ? ready_ : failed_) += 1;
    }
    for (;;) {
      const MeshFrame* frame = nullptr;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) break;
        seen = generation_;
        frame = frame_;
      }
      DrawShare(*gl, *program, worker, *frame, index);
      {
        const std::lock_guard lock(mutex_);
        if (--pending_ == 0) done_.notify_one();
      }
    }
    if (gl != nullptr) {
      gl->glDeleteFramebuffers(1, &worker.framebuffer);
      gl->glDeleteTextures(1, &worker.color);
      gl->glDeleteTextures(1, &worker.depth);
      if (vertexArray != 0) gl->glDeleteVertexArrays(1, &vertexArray);
      program.reset();
      context.doneCurrent();
    }
  }

  // Gives the thread's textures this size; false where its framebuffer cannot be drawn into.
  static bool Resize(QOpenGLExtraFunctions& gl, Thread& worker, int width, int height) {
    worker.width = width;
    worker.height = height;
    const auto texture = [&](unsigned& name, GLint inside, GLenum format, GLenum type) {
      if (name == 0) gl.glGenTextures(1, &name);
      gl.glBindTexture(GL_TEXTURE_2D, name);
      gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      gl.glTexImage2D(GL_TEXTURE_2D, 0, inside, width, height, 0, format, type, nullptr);
    };
    texture(worker.color, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    texture(worker.depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, worker.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worker.color, 0);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, worker.depth, 0);
    return gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  void DrawShare(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program, Thread& worker,
                 const MeshFrame& frame, int index) const {
    if (worker.width != frame.width || worker.height != frame.height) {
      Resize(gl, worker, frame.width, frame.height);
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, worker.framebuffer);
    gl.glViewport(0, 0, frame.width, frame.height);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frame.Draw(gl, program, ShareBegins(frame, index + 1), ShareBegins(frame, index + 2));
    // The view samples the textures in its own context: they must be complete first.
    gl.glFinish();
  }

  std::vector<std::unique_ptr<Thread>> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::uint64_t generation_ = 0;
  int pending_ = 0;
  int ready_ = 0;
  int failed_ = 0;
  bool stop_ = false;
  const MeshFrame* frame_ = nullptr;
};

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
