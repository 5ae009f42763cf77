#pragma once
// DrawingThreads: the pool of threads that draw shares of MeshView's pictures beside the
// view's own context, each in a context of its own.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QOffscreenSurface>

#include "mesh_frame.h"

class QOpenGLContext;
class QOpenGLExtraFunctions;
class QOpenGLFunctions;
class QOpenGLShaderProgram;

namespace tesslar::ui {

// Below this many triangles the view's context draws alone: laying the shares over each
// other would cost more than the threads gain.
inline constexpr std::size_t kSharedTriangles = 50000;
// One drawing thread for every two cores leaves the others to llvmpipe's rasterizer,
// which serves all contexts; more than this many gained nothing on 15 cores.
inline constexpr int kCoresPerDrawingThread = 2;
inline constexpr int kMostDrawingThreads = 6;

// Whether the renderer draws on the CPU, with one thread of the context setting up
// every triangle.
bool SoftwareRenderer(QOpenGLFunctions& gl);

// Threads that draw shares of a picture's triangles beside the view's own context, each
// in a context of its own that shares the view's buffers, into a colour and a depth
// texture of its own, for the view to lay over its own share. A software renderer such
// as Mesa's llvmpipe sets every triangle up on the thread of its context: one context
// keeps one core busy with a large part while the others wait.
class DrawingThreads {
 public:
  DrawingThreads(QOpenGLContext* share, int count, bool vertexArrays);
  ~DrawingThreads();
  DrawingThreads(const DrawingThreads&) = delete;
  DrawingThreads& operator=(const DrawingThreads&) = delete;

  int count() const { return static_cast<int>(threads_.size()); }
  // The shares of a picture: the view's own first, then one for each thread.
  int shares() const { return count() + 1; }
  // Whether every thread has its context; until then, and where one has none, the view
  // draws alone.
  bool Ready();
  // The triangle that share i of frame (of shares()) begins with; share shares() ends.
  std::size_t ShareBegins(const MeshFrame& frame, int i) const {
    return frame.Triangles() * static_cast<std::size_t>(i) / static_cast<std::size_t>(shares());
  }
  // Sets the threads drawing their shares of frame, which must live until Wait.
  void Start(const MeshFrame& frame);
  void Wait();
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

  // A thread's programs: [with the section test][surfaces, not shaded].
  using Programs = std::array<std::array<std::unique_ptr<QOpenGLShaderProgram>, 2>, 2>;

  void Run(QOpenGLContext* share, int index, bool vertexArrays);
  // Gives the thread's textures this size; false where its framebuffer cannot be drawn into.
  static bool Resize(QOpenGLExtraFunctions& gl, Thread& worker, int width, int height);
  void DrawShare(QOpenGLExtraFunctions& gl, const Programs& programs, Thread& worker,
                 const MeshFrame& frame, int index) const;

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

}  // namespace tesslar::ui
