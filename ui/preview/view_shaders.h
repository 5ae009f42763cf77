#pragma once
// The GLSL programs that MeshView and its drawing threads draw with, and how a context
// builds one.

#include <memory>

#include <QByteArray>

class QOpenGLShaderProgram;

namespace tesslar::ui {

// Sources after their version line, which BuildProgram puts in front.
// The meshes shaded as they are drawn (kMeshFragment), or their surfaces drawn for the
// picture pass to shade each pixel once (kSurfaceFragment): a small triangle costs a
// software renderer a block of pixels' shading, a heavy shader many times the pixel's.
extern const char* const kMeshVertex;
// What the section takes away (Removed, CUT_AWAY), in every fragment shader; a program
// built with section tests it.
extern const char* const kSectionTest;
extern const char* const kMeshFragment;     // with the look's part
extern const char* const kSurfaceFragment;  // with the look's part
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kPictureVertex;
extern const char* const kPictureFragment;  // with the look's part
extern const char* const kShareVertex;
// The program that lays the drawing threads' shares (this many) over the view's own.
QByteArray ShareFragment(int shares);

// The program of these sources for the current context, OpenGL ES or desktop, with
// attribute bound to location 0 (and normal to 1); with look, the fragment shader gets
// the lights, shadows and surroundings that the meshes and the sky share; with section,
// its fragments cut away what the section takes away. Its log is warned about where it
// does not link.
std::unique_ptr<QOpenGLShaderProgram> BuildProgram(const char* vertex, const char* fragment,
                                                   const char* attribute, bool es,
                                                   bool look = false, bool section = false);

}  // namespace tesslar::ui
