#include "mesh_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include "drawing_threads.h"
#include "edge_overlay.h"
#include "mesh_frame.h"
#include "section_caps.h"
#include "tesslar/coarse_triangles.h"
#include "tesslar/scene_palette.h"
#include "tesslar/technical_facts.h"
#include "view_matrices.h"
#include "view_shaders.h"

namespace tesslar::ui {

namespace {

// A larger assembly casts its shadows from a coarse copy (kShadowTriangles): a software
// renderer draws each shadow map on one thread, the full triangles would cost several
// times the picture itself. Until the copy is made the view asks again this often.
constexpr int kShadowCopyPollMs = 50;

// How far the studio's soft shadows blur at their edges, in shares of the map: what an
// area light's side blurs over behind an occluder a third of the assembly's size deep.
constexpr double kSoftShadowDepth = 0.3;
// A point light's shadow edge, in texels: as sharp as the map allows without stairs.
constexpr double kHardShadowTexels = 0.75;

// One picture height dragged turns the view half round.
constexpr double kOrbitPerHeight = std::numbers::pi;
constexpr double kZoomPerWheelStep = 1.15;
constexpr int kWheelSettleMs = 200;

}  // namespace

MeshView::MeshView(QWidget* parent)
    : QOpenGLWidget(parent),
      caps_(std::make_unique<SectionCaps>()),
      edges_(std::make_unique<EdgeOverlay>()) {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);  // the cut faces are found in it
  setFormat(format);
  setMinimumSize(160, 120);
  wheelSettles_ = new QTimer(this);
  wheelSettles_->setSingleShot(true);
  wheelSettles_->setInterval(kWheelSettleMs);
  connect(wheelSettles_, &QTimer::timeout, this, [this] {
    if (dragging_ == Qt::NoButton) SetMoving(false);
  });
  shadowCopyWait_ = new QTimer(this);
  shadowCopyWait_->setSingleShot(true);
  shadowCopyWait_->setInterval(kShadowCopyPollMs);
  connect(shadowCopyWait_, &QTimer::timeout, this, qOverload<>(&MeshView::update));
  edgesWait_ = new QTimer(this);
  edgesWait_->setSingleShot(true);
  edgesWait_->setInterval(kShadowCopyPollMs);
  connect(edgesWait_, &QTimer::timeout, this, qOverload<>(&MeshView::update));
}

MeshView::~MeshView() {
  ReleaseGl();
  // QOpenGLWidget's destructor ends the context, when this is no MeshView any more.
  if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
}

bool MeshView::Available() {
  // The offscreen platform makes a context where a display is at hand, yet cannot show
  // a QOpenGLWidget: the window's first paint would crash.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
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
  shadowCopy_ = {};
  shadowCorners_.clear();
  StartNormals();
  edges_->Show(triangles_);
  if (triangles_) {
    coarse_ = std::async(std::launch::async, [store = triangles_, budget = movingBudget_] {
      return CoarseTriangles(*store, budget);
    });
    shadowCopy_ = std::async(std::launch::async, [store = triangles_, budget = shadowBudget_] {
      return CoarseTriangles(*store, budget);
    });
    shared_ = std::async(std::launch::async, [store = triangles_] {
      std::vector<SharedCorners> shared;
      for (const StoredMesh& mesh : store->meshes) shared.push_back(ShareCorners(mesh.corners));
      return shared;
    });
  }
  uploadPending_ = true;
  shown_ = {};  // new triangles: the scene's camera for them, whatever the extents
  SetPlacement(placement);
}

void MeshView::SetPlacement(const SceneOptions& placement) {
  const TechnicalViews before = placement_.technical;
  const Extents shownBefore = shown_;
  placement_ = placement;
  const TechnicalViews& now = placement_.technical;
  shown_ = triangles_ ? ShownExtents(*triangles_, placement_) : Extents{};
  offsets_ = triangles_ ? ExplosionOffsets(*triangles_, now.explosion) : std::vector<Vector3>{};
  WantEdges();
  // A section or the edges changed alone leave the camera where it is: the frame stays.
  const bool onlyCutOrEdges = (before.Any() || now.Any()) && shown_ == shownBefore &&
                              before.orthographic == now.orthographic &&
                              before.explosion == now.explosion;
  if (!onlyCutOrEdges) {
    const double aspect = camera_.aspect();
    camera_ = ViewCamera::OfScene(shown_, kThreeQuarterView, now.orthographic);
    camera_.SetAspect(aspect);
  }
  update();
}

void MeshView::SetTechnical(const TechnicalViews& technical) {
  if (technical.explosion != placement_.technical.explosion ||
      technical.orthographic != placement_.technical.orthographic) {
    SceneOptions placement = placement_;
    placement.technical = technical;
    SetPlacement(placement);
    return;
  }
  placement_.technical = technical;
  WantEdges();
  update();
}

void MeshView::SetLook(const SceneOptions& options, const SceneRecord& record) {
  look_ = options.look;
  material_.reset();
  materials_.clear();
  if (options.UsesMaterials()) {
    material_ = options.material;
    for (const SceneMesh& mesh : record.meshes) {
      materials_.emplace_back(mesh.identifier, MaterialOf(options, mesh));
    }
  }
  if (!buffers_.empty()) ApplyLook();
  WantEdges();
  update();
}

void MeshView::SetSmoothNormals(std::optional<double> creaseDegrees) {
  if (crease_ == creaseDegrees) return;
  crease_ = creaseDegrees;
  // The triangles go to the GPU's memory anew, with their normals once made; the camera stays.
  StartNormals();
  uploadPending_ = true;
  update();
}

void MeshView::StartNormals() {
  normals_ = {};
  cornerNormals_.clear();
  if (!triangles_ || !crease_) return;
  normals_ = std::async(std::launch::async, [store = triangles_, crease = *crease_] {
    std::vector<std::vector<float>> normals;
    for (const StoredMesh& mesh : store->meshes) {
      normals.push_back(SmoothCornerNormals(mesh.corners, crease));
    }
    return normals;
  });
}

void MeshView::ApplyLook() {
  if (!triangles_ || buffers_.size() != triangles_->meshes.size()) return;
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    const StoredMesh& mesh = triangles_->meshes[i];
    MeshBuffer& gpu = buffers_[i];
    SceneColor color =
        mesh.loose ? kNoPigment : kScenePalette[mesh.pigment % kScenePalette.size()].color;
    gpu.finish = kDefaultFinish;
    // Loose facets stand outside the assembly that the materials are given to.
    const auto named = std::find_if(materials_.begin(), materials_.end(), [&](const auto& entry) {
      return entry.first == mesh.identifier;
    });
    const std::optional<Material> material =
        mesh.loose ? std::nullopt : (named != materials_.end() ? named->second : std::nullopt);
    if (material) {
      gpu.finish = FinishOf(*material);
      if (gpu.finish.pigment) color = *gpu.finish.pigment;
    }
    gpu.color[0] = color.red;
    gpu.color[1] = color.green;
    gpu.color[2] = color.blue;
  }
  // Each colour with each finish once: the palette's few by the materials' few.
  std::vector<const MeshBuffer*> distinct;
  finishRows_.clear();
  for (MeshBuffer& gpu : buffers_) {
    const SurfaceFinish& f = gpu.finish;
    const auto same = std::find_if(distinct.begin(), distinct.end(), [&](const MeshBuffer* other) {
      const SurfaceFinish& g = other->finish;
      return std::equal(gpu.color, gpu.color + 3, other->color) && f.filter == g.filter &&
             f.ambient == g.ambient && f.diffuse == g.diffuse && f.brilliance == g.brilliance &&
             f.specular == g.specular && f.roughness == g.roughness && f.metallic == g.metallic &&
             f.reflectionMin == g.reflectionMin && f.reflectionMax == g.reflectionMax &&
             f.reflectionMetallic == g.reflectionMetallic && f.fresnel == g.fresnel &&
             f.ior == g.ior;
    });
    std::size_t number = static_cast<std::size_t>(same - distinct.begin());
    if (same == distinct.end()) {
      // The surfaces' buffer holds a byte for the number: past its last, the last.
      number = std::min<std::size_t>(distinct.size(), 255);
      if (number == distinct.size()) distinct.push_back(&gpu);
    }
    gpu.finishNumber = static_cast<float>(number) / 255.0f;
  }
  // The cut faces' finish after the meshes' (where a byte still numbers it).
  const SurfaceFinish cut = CutFinish();
  const SceneColor cutColor = cut.pigment.value_or(SceneColor{1, 1, 1});
  const std::size_t cutColumn = std::min<std::size_t>(distinct.size(), 255);
  cutFinishNumber_ = static_cast<float>(cutColumn) / 255.0f;
  const std::size_t columns = std::max<std::size_t>(distinct.size(), cutColumn + 1);
  finishRows_.assign(16 * columns, 0.0f);
  for (std::size_t column = 0; column < columns; ++column) {
    const bool cutFaces = column == cutColumn;
    const MeshBuffer* gpu = cutFaces ? nullptr : distinct[column];
    const SurfaceFinish& f = cutFaces ? cut : gpu->finish;
    const float color[3] = {cutFaces ? cutColor.red : gpu->color[0],
                            cutFaces ? cutColor.green : gpu->color[1],
                            cutFaces ? cutColor.blue : gpu->color[2]};
    const float rows[4][4] = {
        {color[0], color[1], color[2], f.filter},
        {f.ambient, f.diffuse, f.brilliance, f.specular},
        {std::max(f.roughness, 1e-4f), f.metallic ? 1.0f : 0.0f, f.reflectionMin, f.reflectionMax},
        {f.reflectionMetallic ? 1.0f : 0.0f, f.fresnel ? 1.0f : 0.0f, f.ior, 0.0f}};
    for (std::size_t row = 0; row < 4; ++row) {
      std::copy(rows[row], rows[row] + 4, &finishRows_[(row * columns + column) * 4]);
    }
  }
  finishesChanged_ = true;
}

void MeshView::SetCamera(const ViewCamera& camera) {
  const double aspect = camera_.aspect();
  camera_ = camera;
  camera_.SetAspect(aspect);
  camera_.SetOrthographic(placement_.technical.orthographic);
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

void MeshView::resizeGL(int width, int height) {
  camera_.SetAspect(static_cast<double>(width) / std::max(1, height));
}

void MeshView::paintGL() {
  if (uploadPending_) Upload();
  if (edges_->Poll(*this)) edgesWait_->start();
  QElapsedTimer timer;
  timer.start();
  if (vertexArrays_) glBindVertexArray(vertexArray_);
  MeshFrame frame;
  const bool coarse = BuildFrame(frame);
  DrawShadows(frame);
  UploadFinishes();
  frame.surfaces = surfacePass_ && !frame.items.empty() && pictureProgram_->isLinked() &&
                   surfaceProgram_->isLinked() && finishTexture_ != 0 &&
                   SurfaceBuffers(frame.width, frame.height);
  if (frame.surfaces) {
    glBindFramebuffer(GL_FRAMEBUFFER, surfaceFramebuffer_);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawMeshes(frame);
    DrawCaps(frame);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawPicture(frame);
  } else {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawPicture(frame);
    DrawMeshes(frame);
    DrawCaps(frame);
  }
  DrawEdges(frame);
  DrawClear(frame);
  if (!buffers_.empty() && !coarse) {
    // The renderer draws after the calls return: the picture's time is until it is done.
    glFinish();
    fullPictureMs_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  }
}

bool MeshView::BuildFrame(MeshFrame& frame) {
  drawn_ = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  frame.width = viewport[2];
  frame.height = viewport[3];
  const ViewMatrices matrices = camera_.Matrices(shown_);
  const Matrix4 placement = PlacementMatrix(placement_);
  ToFloats(Times(matrices.view, placement), frame.placed);
  ToFloats(matrices.view, frame.loose);
  ToFloats(matrices.projection, frame.projection);
  ToFloats(placement, frame.placement);

  FrameLook& look = frame.look;
  const Vector3 location = camera_.location();
  for (std::size_t axis = 0; axis < 3; ++axis)
    look.camera[axis] = static_cast<float>(location[axis]);
  look.studio = look_ == SceneLook::Studio;
  look.floorHeight = static_cast<float>(FloorHeight(shown_));
  look.floorSeen = look.studio && !shown_.Empty() && location[1] > FloorHeight(shown_);
  look.shadows = shadowsDrawable_ && !buffers_.empty();
  const std::vector<LookLight> lights =
      LightsOfLook(look_, location, camera_.lookAt(), camera_.sky());
  look.lightCount = static_cast<int>(std::min<std::size_t>(lights.size(), 2));
  for (int i = 0; i < look.lightCount; ++i) {
    const LookLight& given = lights[static_cast<std::size_t>(i)];
    FrameLook::Light& light = look.lights[i];
    for (std::size_t axis = 0; axis < 3; ++axis) {
      light.position[axis] = static_cast<float>(given.position[axis]);
    }
    light.intensity = given.intensity;
    light.shadowMap = shadowMaps_[i].texture;
    if (shown_.Empty()) continue;
    const LightView seen = ViewOfLight(given.position, shown_);
    ToFloats(Times(seen.projection, seen.view), light.matrix);
    for (std::size_t axis = 0; axis < 3; ++axis)
      light.axis[axis] = static_cast<float>(seen.axis[axis]);
    light.range[0] = static_cast<float>(seen.near);
    light.range[1] = static_cast<float>(seen.far);
    const double texel = seen.width / kShadowMapSide;
    // An area light blurs the edge by its side's share of the way behind the occluder.
    const double blur =
        given.side > 0
            ? kSoftShadowDepth * 0.5 *
                  std::sqrt(Dot(Between(shown_.min, shown_.max), Between(shown_.min, shown_.max))) *
                  given.side /
                  std::sqrt(Dot(Between(given.position, shown_.Center()),
                                Between(given.position, shown_.Center())))
            : kHardShadowTexels * texel;
    light.softness = static_cast<float>(blur / seen.width);
    // A soft edge is read at a finer grid; a hard one, or the fainter fill light's, shows
    // no more for it.
    light.grid = given.side > 0 && i == 0 ? 4 : 2;
    light.offset = static_cast<float>(2 * texel + 0.5 * blur);
  }

  if (buffers_.empty()) return false;
  UploadSharedCorners();
  UploadNormals();
  // The one rule for a coarser picture: only while moving, where the full one is too slow
  // to follow the mouse, and not before the coarse copy is there.
  const bool coarse = moving_ && fullPictureMs_ > coarseAboveMs_ && CoarseReady();
  for (const MeshBuffer& mesh : buffers_) {
    frame.items.push_back({coarse ? mesh.coarseBuffer : mesh.buffer,
                           static_cast<std::size_t>(coarse ? mesh.coarseTriangles : mesh.triangles),
                           mesh.loose, mesh.color, coarse ? 0u : mesh.indices,
                           coarse ? 0u : mesh.normals, &mesh.finish, mesh.finishNumber});
  }
  ApplyTechnical(frame);
  drawn_ = frame.Triangles();
  return coarse;
}

void MeshView::DrawShadows(MeshFrame& frame) {
  if (!frame.look.shadows) return;
  if (!ShadowCopyReady()) {
    // Lit in full until the copy that casts the shadows is made.
    frame.look.shadows = false;
    shadowCopyWait_->start();
    return;
  }
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, kShadowMapSide, kShadowMapSide);
  // The shadow of every mesh, drawn as the picture draws it or from its copy for shadows;
  // only the depth counts.
  MeshFrame depth = frame;
  if (shadowUploaded_) {
    const double cell = shadowCell_ * placement_.scale.value_or(1.0);
    for (std::size_t i = 0; i < buffers_.size() && i < depth.items.size(); ++i) {
      depth.items[i].buffer = buffers_[i].shadowBuffer;
      depth.items[i].indices = 0;
      depth.items[i].triangles = static_cast<std::size_t>(buffers_[i].shadowTriangles);
    }
    for (int i = 0; i < frame.look.lightCount; ++i) {
      frame.look.lights[i].offset += static_cast<float>(cell);
    }
  }
  const Matrix4 placement = PlacementMatrix(placement_);
  for (int i = 0; i < frame.look.lightCount; ++i) {
    const FrameLook::Light& light = frame.look.lights[i];
    const LightView seen =
        ViewOfLight({light.position[0], light.position[1], light.position[2]}, shown_);
    ToFloats(seen.projection, depth.projection);
    ToFloats(Times(seen.view, placement), depth.placed);
    ToFloats(seen.view, depth.loose);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMaps_[i].framebuffer);
    glClear(GL_DEPTH_BUFFER_BIT);
    QOpenGLShaderProgram& program = ShadowProgram(frame);
    program.bind();
    program.setUniformValue("range", QVector2D(light.range[0], light.range[1]));
    depth.DrawDepth(*this, program);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  // The drawing threads read the maps in their own contexts.
  if (threads_) glFinish();
}

void MeshView::DrawPicture(const MeshFrame& frame) {
  QOpenGLShaderProgram& program = *pictureProgram_;
  program.bind();
  frame.look.Apply(*this, program);
  program.setUniformValue("surfaces", frame.surfaces);
  program.setUniformValue("surfaceNormals", 2);
  program.setUniformValue("surfaceDepth", 3);
  program.setUniformValue("finishes", 4);
  if (frame.surfaces) {
    const ViewMatrices matrices = camera_.Matrices(shown_);
    float toScene[16];
    ToFloats(Inverse(Times(matrices.projection, matrices.view)), toScene);
    glUniformMatrix4fv(program.uniformLocation("pictureToScene"), 1, GL_FALSE, toScene);
    const unsigned textures[3] = {surfaceNormals_, surfaceDepth_, finishTexture_};
    for (int i = 0; i < 3; ++i) {
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE2 + i));
      glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glActiveTexture(GL_TEXTURE0);
  }
  const Vector3 forward = Between(camera_.location(), camera_.lookAt());
  const double length = std::sqrt(Dot(forward, forward));
  const auto vector = [](const Vector3& v, double factor) {
    return QVector3D(static_cast<float>(v[0] * factor), static_cast<float>(v[1] * factor),
                     static_cast<float>(v[2] * factor));
  };
  // POV-Ray's direction, as long as its angle makes it: the projection's y scale is
  // twice that length, up having length 1.
  if (camera_.orthographic()) {
    // The rays' way, and right and up as long as the picture is wide and high.
    const double height = camera_.OrthographicHeight();
    program.setUniformValue("forward", vector(forward, 1 / length));
    program.setUniformValue("right", vector(camera_.PictureRight(), camera_.aspect() * height));
    program.setUniformValue("up", vector(camera_.PictureUp(), height));
  } else {
    const double direction = camera_.Matrices(shown_).projection[5] / 2;
    program.setUniformValue("forward", vector(forward, direction / length));
    program.setUniformValue("right", vector(camera_.PictureRight(), camera_.aspect()));
    program.setUniformValue("up", vector(camera_.PictureUp(), 1));
  }
  // Drawn after the surfaces, the pass leaves their depth for what lets light through;
  // before the meshes, none.
  glDepthMask(frame.surfaces ? GL_TRUE : GL_FALSE);
  glBindBuffer(GL_ARRAY_BUFFER, skyBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void MeshView::DrawMeshes(const MeshFrame& frame) {
  threadsUsed_ = 1;
  MeshFrame opaque = frame;
  opaque.items.clear();
  for (const MeshFrame::Item& item : frame.items) {
    if (!(item.finish->filter > 0)) opaque.items.push_back(item);
  }
  if (opaque.items.empty()) return;
  QOpenGLShaderProgram& program = frame.surfaces ? SurfaceProgram(frame) : MeshProgram(frame);
  const std::size_t count = opaque.Triangles();
  if (threads_ && count >= kSharedTriangles && threads_->Ready()) {
    threads_->Start(opaque);
    opaque.Draw(*this, program, 0, threads_->ShareBegins(opaque, 1));
    threads_->Wait();
    threadsUsed_ = threads_->shares();
    LayShares();
  } else {
    opaque.Draw(*this, program, 0, count);
  }
}

void MeshView::DrawClear(const MeshFrame& frame) {
  // Each face of what lets light through is laid over what lies behind it.
  MeshFrame clear = frame;
  clear.items.clear();
  for (const MeshFrame::Item& item : frame.items) {
    if (item.finish->filter > 0) clear.items.push_back(item);
  }
  if (clear.items.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  clear.Draw(*this, MeshProgram(frame), 0, clear.Triangles());
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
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
