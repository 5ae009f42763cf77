#pragma once
// The GLSL programs that MeshView and its drawing threads draw with, and how a context
// builds one.

#include <memory>

#include <QByteArray>

class QOpenGLShaderProgram;

namespace tesslar::ui {

// Sources after their version line, which BuildProgram puts in front.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kShareVertex;
// The program that lays the drawing threads' shares (this many) over the view's own.
QByteArray ShareFragment(int shares);

// The program of these sources for the current context, OpenGL ES or desktop, with
// attribute bound to location 0; its log is warned about where it does not link.
std::unique_ptr<QOpenGLShaderProgram> BuildProgram(const char* vertex, const char* fragment,
                                                   const char* attribute, bool es);

}  // namespace tesslar::ui
