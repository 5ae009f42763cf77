// MeshView's memory in its context: the programs, the textures and framebuffers it
// draws with, and the triangles and their copies in the GPU's memory.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>

#include "drawing_threads.h"
#include "edge_overlay.h"
#include "mesh_view.h"
#include "section_caps.h"
#include "view_shaders.h"

namespace tesslar::ui {

// Runs both for a context about to go and for any other caller. Resetting meshProgram_ marks the
// work as done: a second call finds it null and returns at once. Each name is set back to 0 and
// each flag to its first state, so that initializeGL can build everything anew in the next
// context.
void MeshView::ReleaseGl() {
  if (context() == nullptr || !meshProgram_) return;
  // Their contexts share the view's: they end first.
  threads_.reset();
  // The names below mean something only in the view's own context, so it must be current before
  // the first delete and until the last program is gone.
  makeCurrent();
  ReleaseBuffers();
  glDeleteBuffers(1, &skyBuffer_);
  // glDelete calls ignore the name 0, but a context without vertex array objects may lack this
  // function altogether, hence the test.
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  skyBuffer_ = vertexArray_ = 0;
  for (ShadowMap& map : shadowMaps_) {
    glDeleteFramebuffers(1, &map.framebuffer);
    glDeleteTextures(1, &map.texture);
    map = {};
  }
  shadowsDrawable_ = false;
  glDeleteFramebuffers(1, &surfaceFramebuffer_);
  glDeleteTextures(1, &surfaceNormals_);
  glDeleteTextures(1, &surfaceDepth_);
  glDeleteTextures(1, &finishTexture_);
  surfaceFramebuffer_ = surfaceNormals_ = surfaceDepth_ = finishTexture_ = 0;
  surfaceWidth_ = surfaceHeight_ = 0;
  surfaceComplete_ = false;
  // The rows stay in finishRows_. Marked as changed, they go into the next context's texture even
  // if the look stays the same.
  finishesChanged_ = true;
  meshProgram_.reset();
  pictureProgram_.reset();
  surfaceProgram_.reset();
  meshSectionProgram_.reset();
  surfaceSectionProgram_.reset();
  shadowSectionProgram_.reset();
  caps_->Release();
  edges_->Release(*this);
  shareProgram_.reset();
  shadowProgram_.reset();
  doneCurrent();
}

// Each finish takes 16 floats, four rows of four channels, so the texture's width is the number of
// finishes: 48 floats make it 3 wide and 4 high. Without rows the flag stays set, and a later call
// uploads them.
void MeshView::UploadFinishes() {
  if (!finishesChanged_ || finishRows_.empty()) return;
  finishesChanged_ = false;
  if (finishTexture_ == 0) glGenTextures(1, &finishTexture_);
  glBindTexture(GL_TEXTURE_2D, finishTexture_);
  // The default filter expects mipmaps, and without them the texture would be incomplete. Nearest
  // also keeps neighbouring columns, which are different finishes, from blending.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(finishRows_.size() / 16), 4, 0,
               GL_RGBA, GL_FLOAT, finishRows_.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The same size returns the remembered answer, so a size that failed is not tried again until the
// size changes. Another size keeps the framebuffer and texture names and only gives the textures
// new storage, whose content is undefined until drawn.
bool MeshView::SurfaceBuffers(int width, int height) {
  if (surfaceFramebuffer_ != 0 && width == surfaceWidth_ && height == surfaceHeight_) {
    return surfaceComplete_;
  }
  surfaceWidth_ = width;
  surfaceHeight_ = height;
  if (surfaceFramebuffer_ == 0) {
    glGenFramebuffers(1, &surfaceFramebuffer_);
    glGenTextures(1, &surfaceNormals_);
    glGenTextures(1, &surfaceDepth_);
  }
  const auto texture = [&](unsigned name, GLint inside, GLenum format, GLenum type) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, inside, width, height, 0, format, type, nullptr);
  };
  texture(surfaceNormals_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
  // Its stencil finds the cut faces; the depth is read as a depth alone.
  texture(surfaceDepth_, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, surfaceFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surfaceNormals_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, surfaceDepth_,
                         0);
  surfaceComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A QOpenGLWidget draws into a framebuffer of its own, not into 0, so that is the one to bind
  // again.
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  return surfaceComplete_;
}

void MeshView::initializeGL() {
  // Must come before any gl call of this class: it looks up the functions for the context that is
  // now current.
  initializeOpenGLFunctions();
  // A widget moved to another window gets a new context; what lived in the old one goes
  // with it, and is made anew here.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MeshView::ReleaseGl,
          Qt::UniqueConnection);
  const bool es = context()->isOpenGLES();
  meshProgram_ = BuildProgram(kMeshVertex, kMeshFragment, "position", es, true);
  pictureProgram_ = BuildProgram(kPictureVertex, kPictureFragment, "corner", es, true);
  surfaceProgram_ = BuildProgram(kMeshVertex, kSurfaceFragment, "position", es, true);
  shadowProgram_ = BuildProgram(kShadowVertex, kShadowFragment, "position", es);
  // The same shader sources as above, built once more with the last flag set for pictures that a
  // section cuts. Uncut pictures keep the programs without that test.
  meshSectionProgram_ = BuildProgram(kMeshVertex, kMeshFragment, "position", es, true, true);
  surfaceSectionProgram_ = BuildProgram(kMeshVertex, kSurfaceFragment, "position", es, true, true);
  shadowSectionProgram_ = BuildProgram(kShadowVertex, kShadowFragment, "position", es, false, true);
  caps_->Build(es);
  edges_->Build(es);

  // A core profile draws nothing without a vertex array object; one serves every draw.
  const QSurfaceFormat format = context()->format();
  vertexArrays_ = es || format.majorVersion() >= 3;
  if (vertexArrays_) {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
  }
  // One triangle that covers the whole picture.
  const float corners[] = {-1, -1, 3, -1, -1, 3};
  // The triangle's long side runs along x + y = 2 and so just touches the corner (1, 1) of the
  // visible square from -1 to 1. A single triangle leaves no diagonal seam as two would.
  glGenBuffers(1, &skyBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, skyBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);  // STL facets face either way
  // Nothing is uploaded here. The flag has the meshes put into this context later, also when an
  // earlier context already held them.
  uploadPending_ = true;

  // Depth textures, one for each light, that the mesh and sky programs read.
  shadowsDrawable_ = shadowProgram_->isLinked();
  // One map that fails is enough to turn shadowsDrawable_ off for both, and so is a shadow program
  // that did not link.
  for (ShadowMap& map : shadowMaps_) {
    glGenTextures(1, &map.texture);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSide, kShadowMapSide, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glGenFramebuffers(1, &map.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    // The framebuffer has a depth attachment and no colour. Without switching off the draw and
    // read buffers, some desktop contexts would call it incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowsDrawable_ =
        shadowsDrawable_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());

  // The threads make their contexts while the view draws its first pictures alone.
  const int threads =
      threadsWanted_ > 0 ? threadsWanted_
                         : (SoftwareRenderer(*this)
                                ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()) /
                                                 kCoresPerDrawingThread,
                                             1, kMostDrawingThreads)
                                : 1);
  // The view itself is one of the threads, so 4 threads mean 3 others with contexts of their own.
  // An unknown core count is reported as 0 and clamped to 1, which leaves the view alone.
  if (threads > 1 && QOpenGLContext::supportsThreadedOpenGL()) {
    const int others = threads - 1;
    shareProgram_ = BuildProgram(kShareVertex, ShareFragment(others).constData(), "corner", es);
    // Uniforms can be set only on the bound program. They stay with it, so the texture units are
    // given once here: share 0 reads its colour from unit 0 and its depth from unit 1, share 2
    // from units 4 and 5.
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

// Needs the context current. Only the GPU's side goes: the copies kept in coarseCorners_,
// sharedCorners_, cornerNormals_ and shadowCorners_ remain, and with the flags cleared the next
// calls upload them again without making them anew.
void MeshView::ReleaseBuffers() {
  for (MeshBuffer& mesh : buffers_) {
    glDeleteBuffers(1, &mesh.buffer);
    if (mesh.indices != 0) glDeleteBuffers(1, &mesh.indices);
    if (mesh.coarseBuffer != 0) glDeleteBuffers(1, &mesh.coarseBuffer);
    if (mesh.normals != 0) glDeleteBuffers(1, &mesh.normals);
    if (mesh.shadowBuffer != 0) glDeleteBuffers(1, &mesh.shadowBuffer);
  }
  buffers_.clear();
  coarseUploaded_ = false;
  sharedUploaded_ = false;
  normalsUploaded_ = false;
  shadowUploaded_ = false;
}

void MeshView::Upload() {
  uploadPending_ = false;
  ReleaseBuffers();
  if (!triangles_) return;
  // buffers_ gets one entry for each stored mesh in the same order, also for an empty one. The
  // copies made later are matched to their mesh by this index alone.
  for (const StoredMesh& mesh : triangles_->meshes) {
    MeshBuffer& gpu = buffers_.emplace_back();
    gpu.triangles = static_cast<int>(mesh.TriangleCount());
    gpu.loose = mesh.loose;
    gpu.buffer = Buffer(mesh.corners);
  }
  ApplyLook();
  // The drawing threads read the buffers in their own contexts.
  if (threads_) glFinish();
}

// The caller owns the name returned and must delete it. The new buffer stays bound to
// GL_ARRAY_BUFFER.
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
    // Waiting for zero seconds only asks, so a picture is never held up. get() leaves the future
    // invalid, and later calls go straight to the kept corners.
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

// At or below the budget no copy is needed and shadowBuffer stays 0: with the default, 40000
// triangles cast their own shadows, while 40001 wait for the copy.
bool MeshView::ShadowCopyReady() {
  if (shadowUploaded_ || !triangles_ || triangles_->TriangleCount() <= shadowBudget_) return true;
  if (shadowCopy_.valid()) {
    if (shadowCopy_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    shadowCorners_ = shadowCopy_.get();
  }
  if (shadowCorners_.size() != buffers_.size()) return false;
  // The copy's corners stray from the surface by about a cell of its grid: as far as its
  // triangles' mean side.
  double sides = 0;
  std::size_t counted = 0;
  for (std::size_t i = 0; i < shadowCorners_.size(); ++i) {
    const std::vector<float>& corners = shadowCorners_[i];
    buffers_[i].shadowBuffer = Buffer(corners);
    buffers_[i].shadowTriangles = static_cast<int>(corners.size() / StoredMesh::kFloatsPerTriangle);
    // Only the side from a triangle's first corner to its second is measured. Corners (0, 0, 0)
    // and (3, 4, 0) add 5; with another triangle's 3 the mean over all meshes becomes 4.
    for (std::size_t at = 0; at + 6 <= corners.size(); at += StoredMesh::kFloatsPerTriangle) {
      sides += std::hypot(corners[at + 3] - corners[at], corners[at + 4] - corners[at + 1],
                          corners[at + 5] - corners[at + 2]);
      ++counted;
    }
  }
  shadowCell_ = counted > 0 ? sides / static_cast<double>(counted) : 0;
  shadowUploaded_ = true;
  return true;
}

void MeshView::UploadSharedCorners() {
  if (sharedUploaded_) return;
  if (shared_.valid()) {
    if (shared_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    sharedCorners_ = shared_.get();
  }
  if (sharedCorners_.size() != buffers_.size()) return;
  // Set before the loop, so meshes skipped below are not looked at again until ReleaseBuffers
  // clears the flag.
  sharedUploaded_ = true;
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    const SharedCorners& shared = sharedCorners_[i];
    // Empty where a mesh has more corners than the numbers count: drawn as it is. Smooth
    // normals are the corners' own: such a mesh is drawn from its corners too.
    if (shared.triangles.size() != 3 * static_cast<std::size_t>(buffers_[i].triangles) || crease_) {
      continue;
    }
    MeshBuffer& mesh = buffers_[i];
    // The positions take the place of the plain corners, and a nonzero indices tells that buffer
    // now holds shared positions. A cube of 12 triangles with 8 shared corners needs 24 floats and
    // 36 numbers instead of 108 floats.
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

// Does nothing while no crease angle is set. The normals go into a buffer beside the corners and
// match them one to one, which is why UploadSharedCorners leaves the corners in place when there
// is a crease.
void MeshView::UploadNormals() {
  if (normalsUploaded_ || !crease_) return;
  if (normals_.valid()) {
    if (normals_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    cornerNormals_ = normals_.get();
  }
  if (cornerNormals_.size() != buffers_.size()) return;
  normalsUploaded_ = true;
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    // Empty where the mesh is too large to number its corners: drawn flat.
    if (cornerNormals_[i].size() != 9 * static_cast<std::size_t>(buffers_[i].triangles)) continue;
    // Three corners of three components make 9 floats a triangle, so 12 triangles bring 108. Where
    // the size differs, normals stays 0.
    buffers_[i].normals = Buffer(cornerNormals_[i]);
  }
  if (threads_) glFinish();
}

}  // namespace tesslar::ui
