/*
 * Splits a picture's triangles among threads that each render a slice into colour and depth
 * textures of their own, readable from the view's context. The constructor starts the threads;
 * each sets up a context, programs and a framebuffer, counts itself as ready or failed, then
 * sleeps until Start raises the generation. Wait returns once the last share is finished. One
 * mutex guards the frame pointer and the counters; the textures are to be read between Wait and
 * the next Start.
 */
#include "drawing_threads.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>

#include "view_shaders.h"

namespace tesslar::ui {

// Needs gl's context to be current. A null name becomes an empty array, which matches nothing and
// counts as hardware.
bool SoftwareRenderer(QOpenGLFunctions& gl) {
  const QByteArray renderer = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
  return renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
         renderer.contains("Software Rasterizer");
}

DrawingThreads::DrawingThreads(QOpenGLContext* share, int count, bool vertexArrays) {
  for (int i = 0; i < count; ++i) {
    // Offscreen surfaces are made in the GUI thread; a context may use one elsewhere.
    auto worker = std::make_unique<Thread>();
    worker->surface.setFormat(share->format());
    worker->surface.create();
    threads_.push_back(std::move(worker));
  }
  // A second loop, because Run looks itself up in threads_: a push_back beside a running thread
  // could move the array under it.
  for (int i = 0; i < count; ++i) {
    threads_[static_cast<std::size_t>(i)]->thread =
        std::thread([this, share, i, vertexArrays] { Run(share, i, vertexArrays); });
  }
}
DrawingThreads::~DrawingThreads() {
  {
    // Set under the lock, so that a thread about to sleep cannot miss the notification.
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (const auto& worker : threads_) worker->thread.join();
}

bool DrawingThreads::Ready() {
  const std::lock_guard lock(mutex_);
  return failed_ == 0 && ready_ == count();
}
void DrawingThreads::Start(const MeshFrame& frame) {
  const std::lock_guard lock(mutex_);
  frame_ = &frame;
  pending_ = count();
  ++generation_;
  wake_.notify_all();
}
void DrawingThreads::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  frame_ = nullptr;
}
void DrawingThreads::Run(QOpenGLContext* share, int index, bool vertexArrays) {
  Thread& worker = *threads_[static_cast<std::size_t>(index)];
  QOpenGLContext context;
  context.setFormat(share->format());
  context.setShareContext(share);
  const bool made = context.create() && context.makeCurrent(&worker.surface);
  // Shaded, surfaces, and each with the section test.
  Programs programs;
  unsigned vertexArray = 0;
  QOpenGLExtraFunctions* gl = made ? context.extraFunctions() : nullptr;
  if (gl != nullptr) {
    for (std::size_t section = 0; section < 2; ++section) {
      programs[section][0] = BuildProgram(kMeshVertex, kMeshFragment, "position",
                                          context.isOpenGLES(), true, section == 1);
      programs[section][1] = BuildProgram(kMeshVertex, kSurfaceFragment, "position",
                                          context.isOpenGLES(), true, section == 1);
    }
    if (vertexArrays) {
      gl->glGenVertexArrays(1, &vertexArray);
      gl->glBindVertexArray(vertexArray);
    }
    gl->glGenFramebuffers(1, &worker.framebuffer);
  }
  bool linked = gl != nullptr;
  for (const auto& pair : programs) {
    for (const auto& program : pair) linked = linked && program->isLinked();
  }
  // A trial at 1 by 1 shows whether the framebuffer can be drawn into before the thread counts as
  // ready; DrawShare gives the textures their real size with the first frame.
  const bool drawing = linked && Resize(*gl, worker, 1, 1);
  std::uint64_t seen = 0;
  {
    const std::lock_guard lock(mutex_);
    (drawing ? ready_ : failed_) += 1;
  }
  for (;;) {
    const MeshFrame* frame = nullptr;
    {
      std::unique_lock lock(mutex_);
      // Each thread compares with the generation it saw last, so it draws a frame once and a
      // spurious wakeup sends it back to sleep.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) break;
      seen = generation_;
      frame = frame_;
    }
    DrawShare(*gl, programs, worker, *frame, index);
    {
      const std::lock_guard lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
  // Freed while the context is still current, since deleting GL objects needs one.
  if (gl != nullptr) {
    gl->glDeleteFramebuffers(1, &worker.framebuffer);
    gl->glDeleteTextures(1, &worker.color);
    gl->glDeleteTextures(1, &worker.depth);
    if (vertexArray != 0) gl->glDeleteVertexArrays(1, &vertexArray);
    for (auto& pair : programs) {
      for (auto& program : pair) program.reset();
    }
    context.doneCurrent();
  }
}

bool DrawingThreads::Resize(QOpenGLExtraFunctions& gl, Thread& worker, int width, int height) {
  worker.width = width;
  worker.height = height;
  const auto texture = [&](unsigned& name, GLint inside, GLenum format, GLenum type) {
    // The name is made once and kept through later sizes; only the storage is replaced.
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

void DrawingThreads::DrawShare(QOpenGLExtraFunctions& gl, const Programs& programs, Thread& worker,
                               const MeshFrame& frame, int index) const {
  if (worker.width != frame.width || worker.height != frame.height) {
    Resize(gl, worker, frame.width, frame.height);
  }
  gl.glBindFramebuffer(GL_FRAMEBUFFER, worker.framebuffer);
  gl.glViewport(0, 0, frame.width, frame.height);
  gl.glEnable(GL_DEPTH_TEST);
  gl.glDisable(GL_CULL_FACE);
  gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Share 0 is the view's, so thread index draws share index + 1. With 3 threads and 10 triangles
  // the shares begin at 0, 2, 5 and 7: thread 0 draws 2 to 4, and thread 2 draws 7 to 9.
  // Neighbours use the same bound, so rounding loses no triangle.
  frame.Draw(gl, *programs[frame.section ? 1 : 0][frame.surfaces ? 1 : 0],
             ShareBegins(frame, index + 1), ShareBegins(frame, index + 2));
  // The view samples the textures in its own context: they must be complete first.
  gl.glFinish();
}

}  // namespace tesslar::ui
