#pragma once
// MeshView: draws a run's stored triangles itself with OpenGL as the scene looks, seen
// through a camera that POV-Ray would render the same: each mesh in its scene colour or
// its material, under the look's lights with their shadows, before the classic sky or
// on the studio's floor, and the scene's technical views (the section with its cut
// faces, the explosion, the edges, the orthographic camera). Left drag orbits, middle or Shift+left
// drag pans, the wheel zooms, a double click fits. On a software renderer, threads of their own
// draw a large picture side by side; while it moves, an assembly too large to follow the
// mouse in full even so is drawn coarser.

#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QOpenGLExtraFunctions>
#include <QOpenGLWidget>
#include <QPoint>

#include "tesslar/coarse_triangles.h"
#include "tesslar/look_facts.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_record.h"
#include "tesslar/triangle_store.h"
#include "tesslar/view_camera.h"

class QOpenGLShaderProgram;
class QTimer;

namespace tesslar::ui {

class DrawingThreads;
class EdgeOverlay;
class SectionCaps;
struct MeshFrame;

class MeshView : public QOpenGLWidget, protected QOpenGLExtraFunctions {
  Q_OBJECT

 public:
  explicit MeshView(QWidget* parent = nullptr);
  ~MeshView() override;

  // Whether the platform draws with OpenGL: where it does not (the offscreen platform,
  // with a display at hand or not), a window must not hold a MeshView at all.
  static bool Available();

  // Shows triangles as the scene places them, from the scene's camera for them (see
  // ViewCamera::OfScene); null shows the empty sky.
  void ShowTriangles(std::shared_ptr<const TriangleStore> triangles, const SceneOptions& placement);
  // Places the triangles shown anew, as a scene with these options does, and looks at
  // them from that scene's camera; what is in the GPU's memory stays. Its technical
  // views are drawn as that scene shows them; where only the section or the edges
  // change, the camera stays.
  void SetPlacement(const SceneOptions& placement);
  const SceneOptions& placement() const { return placement_; }
  // The placement's technical views alone (tesslar/technical_views.h), cheap enough for
  // each step of a slider's drag: the camera stays, unless the explosion moves the
  // solids or the projection changes, which SetPlacement then frames anew.
  void SetTechnical(const TechnicalViews& technical);

  // Draws the look that options give the scene of record: its lights with their shadows,
  // its surroundings, and each mesh's material (found by its identifier). Until then,
  // and for meshes that record does not list, the classic look in the scene's colours.
  void SetLook(const SceneOptions& options, const SceneRecord& record);
  SceneLook look() const { return look_; }
  // Smooth normals as the scene's mesh2 has them with this crease angle in degrees, or
  // none: every face flat.
  void SetSmoothNormals(std::optional<double> creaseDegrees);

  const ViewCamera& camera() const { return camera_; }
  void SetCamera(const ViewCamera& camera);
  // The triangles' extents as placed in the scene (empty without triangles).
  const Extents& shownExtents() const { return shown_; }

  // Fits the view to the triangles from where it looks now; a standard view.
  void Fit();
  void ShowStandard(StandardView view);

  // How many triangles a moving picture draws at most, about, when it is drawn coarser:
  // from a coarse copy (see CoarseTriangles). Takes effect with the next ShowTriangles.
  void SetMovingBudget(std::size_t triangles) { movingBudget_ = triangles; }
  // How many triangles cast the shadows at most, about: a larger assembly casts them from
  // a coarse copy, and is lit in full until that is made. Takes effect with the next
  // ShowTriangles.
  void SetShadowBudget(std::size_t triangles) { shadowBudget_ = triangles; }
  static constexpr std::size_t kShadowTriangles = 40000;
  // A moving picture is drawn coarser only where the last full picture took longer than
  // this, in ms: one quicker than that follows the mouse in full.
  void SetCoarseAbove(double milliseconds) { coarseAboveMs_ = milliseconds; }
  static constexpr double kSmoothPictureMs = 1000.0 / 30;  // 30 pictures a second
  // How long the last full picture took to draw, in ms, until its last pixel was done
  // (0 before the first picture of the triangles shown).
  double fullPictureMs() const { return fullPictureMs_; }
  // How many threads draw a large picture side by side, the view's own among them, each
  // a share of its triangles in a context of its own; 0 chooses: several on a software
  // renderer, which sets every triangle up on the thread of its context, else 1 (the
  // view's own context alone). Takes effect with the next context.
  void SetDrawingThreads(int threads) { threadsWanted_ = threads; }
  // The threads that drew the last picture.
  int drawingThreadsUsed() const { return threadsUsed_; }
  // Waits until the copies of the triangles shown that are made in the background are
  // made: the coarse one, the one with shared corners that the full picture is drawn
  // from once there, the smooth normals, and the coarser one that casts the shadows.
  // And the edges that the technical views measure.
  void WaitForCopies();
  // Whether the meshes' surfaces are drawn first and each pixel is shaded once after
  // them (the default), or each mesh is shaded as it is drawn: the same picture, the
  // first much quicker for many small triangles on a software renderer, which shades a
  // block of pixels for each.
  void SetSurfacePass(bool surfacePass) {
    surfacePass_ = surfacePass;
    update();
  }
  // Draws coarser as while the mouse moves it, or in full again.
  void SetMoving(bool moving);
  bool moving() const { return moving_; }
  // Triangles drawn in the last picture.
  std::size_t trianglesDrawn() const { return drawn_; }

 signals:
  // The user turned, moved or zoomed the camera with the mouse or the wheel.
  void CameraTurned();
  // Fit or a standard view placed the camera (a button, a double click).
  void CameraFitted();

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The shadow maps' side in texels.
  static constexpr int kShadowMapSide = 1024;

  // One mesh in the GPU's memory, and its coarse copy once there is one.
  struct MeshBuffer {
    unsigned buffer = 0;   // the corners, or the shared positions once indices are there
    unsigned indices = 0;  // three numbers of positions a triangle; 0: the corners as they are
    int triangles = 0;
    unsigned coarseBuffer = 0;
    int coarseTriangles = 0;
    unsigned normals = 0;       // a smooth normal for each corner, or 0
    unsigned shadowBuffer = 0;  // the copy that casts the shadow, or 0: the corners
    int shadowTriangles = 0;
    float color[3] = {0, 0, 0};
    SurfaceFinish finish;
    float finishNumber = 0;  // its colour's and finish's row in the finishes' texture
    bool loose = false;
  };
  // The depth of the meshes seen from one light.
  struct ShadowMap {
    unsigned texture = 0;
    unsigned framebuffer = 0;
  };

  void Upload();
  unsigned Buffer(const std::vector<float>& corners);
  // Whether the coarse copy is in the GPU's memory (or needs none); uploads it when done.
  bool CoarseReady();
  // Whether the shadows can be cast: by the triangles themselves, or by their copy for
  // shadows once that is in the GPU's memory (uploaded then).
  bool ShadowCopyReady();
  // Draws from the shared corners from the picture on that they are made.
  void UploadSharedCorners();
  // Gives each mesh in the GPU's memory its colour and finish by the look.
  void ApplyLook();
  // Makes the smooth normals of the triangles shown in the background, where wanted.
  void StartNormals();
  // Draws from the smooth normals once they are made.
  void UploadNormals();
  void ReleaseBuffers();
  // Frees all that lives in the widget's context, before it goes.
  void ReleaseGl();
  // What the picture draws of the meshes, coarser or not, with its lights; whether coarser.
  bool BuildFrame(MeshFrame& frame);
  // Draws the shadow maps of frame's lights (it uses their textures then).
  void DrawShadows(MeshFrame& frame);
  // The surfaces' framebuffer of this size; false where it cannot be drawn into.
  bool SurfaceBuffers(int width, int height);
  // The colours and finishes of the meshes as the picture pass reads them.
  void UploadFinishes();
  // The picture pass: the surfaces shaded where frame draws them, the surroundings else.
  void DrawPicture(const MeshFrame& frame);
  // The meshes that hide what lies behind them; then those that let light through.
  void DrawMeshes(const MeshFrame& frame);
  void DrawClear(const MeshFrame& frame);
  // Lays the shares that the drawing threads drew over the sky, the nearest in front.
  void LayShares();
  // The technical views (mesh_view_technical.cpp): what the edges' measuring is asked
  // for by the placement and the look; each item's move and cut; the cut faces of the
  // closed meshes cut; the edges' lines.
  void WantEdges();
  void ApplyTechnical(MeshFrame& frame) const;
  void DrawCaps(const MeshFrame& frame);
  void DrawEdges(const MeshFrame& frame);
  // The mesh, surface and shadow programs, with the section test where frame cuts.
  QOpenGLShaderProgram& MeshProgram(const MeshFrame& frame) const;
  QOpenGLShaderProgram& SurfaceProgram(const MeshFrame& frame) const;
  QOpenGLShaderProgram& ShadowProgram(const MeshFrame& frame) const;

  std::shared_ptr<const TriangleStore> triangles_;
  SceneOptions placement_;
  Extents shown_;
  ViewCamera camera_;
  bool uploadPending_ = false;
  std::vector<MeshBuffer> buffers_;
  std::future<std::vector<std::vector<float>>> coarse_;  // made in the background
  std::vector<std::vector<float>> coarseCorners_;        // once made, for a new context
  bool coarseUploaded_ = false;
  std::future<std::vector<SharedCorners>> shared_;  // made in the background
  std::vector<SharedCorners> sharedCorners_;        // once made, for a new context
  bool sharedUploaded_ = false;
  std::unique_ptr<QOpenGLShaderProgram> meshProgram_;
  std::unique_ptr<QOpenGLShaderProgram> pictureProgram_;
  std::unique_ptr<QOpenGLShaderProgram> surfaceProgram_;
  std::unique_ptr<QOpenGLShaderProgram> meshSectionProgram_;
  std::unique_ptr<QOpenGLShaderProgram> surfaceSectionProgram_;
  std::unique_ptr<QOpenGLShaderProgram> shadowSectionProgram_;
  std::unique_ptr<SectionCaps> caps_;
  std::unique_ptr<EdgeOverlay> edges_;
  QTimer* edgesWait_ = nullptr;   // draws again while the edges are measured
  std::vector<Vector3> offsets_;  // the explosion's move of each stored mesh, or none
  float cutFinishNumber_ = 0;     // the cut faces' finish in the finishes' texture
  bool surfacePass_ = true;
  unsigned surfaceFramebuffer_ = 0;
  unsigned surfaceNormals_ = 0;  // and the finishes' numbers
  unsigned surfaceDepth_ = 0;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool surfaceComplete_ = false;
  unsigned finishTexture_ = 0;
  std::vector<float> finishRows_;  // four rows of RGBA, a column for each finish
  bool finishesChanged_ = true;
  std::unique_ptr<QOpenGLShaderProgram> shareProgram_;
  std::unique_ptr<QOpenGLShaderProgram> shadowProgram_;
  ShadowMap shadowMaps_[2];
  bool shadowsDrawable_ = false;  // the shadow maps' framebuffers are complete
  SceneLook look_ = SceneLook::Classic;
  std::optional<Material> material_;  // of every listed mesh not named otherwise
  std::vector<std::pair<std::string, std::optional<Material>>> materials_;  // by identifier
  std::optional<double> crease_;
  std::future<std::vector<std::vector<float>>> normals_;  // made in the background
  std::vector<std::vector<float>> cornerNormals_;         // once made, for a new context
  bool normalsUploaded_ = false;
  std::future<std::vector<std::vector<float>>> shadowCopy_;  // made in the background
  std::vector<std::vector<float>> shadowCorners_;            // once made, for a new context
  bool shadowUploaded_ = false;
  double shadowCell_ = 0;  // how far the shadow copy's surface strays from the triangles'
  QTimer* shadowCopyWait_ = nullptr;         // draws again once the shadow copy is made
  std::unique_ptr<DrawingThreads> threads_;  // null where the view's context draws alone
  unsigned vertexArray_ = 0;
  unsigned skyBuffer_ = 0;
  bool vertexArrays_ = false;  // the context has vertex array objects
  std::size_t movingBudget_ = 200000;
  std::size_t shadowBudget_ = kShadowTriangles;
  double coarseAboveMs_ = kSmoothPictureMs;
  double fullPictureMs_ = 0;
  int threadsWanted_ = 0;
  int threadsUsed_ = 1;
  bool moving_ = false;
  std::size_t drawn_ = 0;
  QTimer* wheelSettles_ = nullptr;  // ends the coarse picture after the wheel stops
  QPoint lastMouse_;
  Qt::MouseButton dragging_ = Qt::NoButton;
};

}  // namespace tesslar::ui
