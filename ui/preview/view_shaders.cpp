#include "view_shaders.h"

#include <QOpenGLShaderProgram>

namespace tesslar::ui {

// GLSL that desktop OpenGL from 3.0 and OpenGL ES 3.0 both take, after its version line.
const char* const kMeshVertex = R"(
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
const char* const kMeshFragment = R"(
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
const char* const kSkyVertex = R"(
in vec2 corner;
out vec2 picture;
void main() {
  picture = corner;
  gl_Position = vec4(corner, 0.999999, 1.0);
}
)";
const char* const kSkyFragment = R"(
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
const char* const kShareVertex = R"(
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

namespace {

QByteArray Versioned(const char* source, bool es) {
  return QByteArray(es ? "#version 300 es\nprecision highp float;\n" : "#version 130\n") + source;
}

}  // namespace

std::unique_ptr<QOpenGLShaderProgram> BuildProgram(const char* vertex, const char* fragment,
                                                   const char* attribute, bool es) {
  auto program = std::make_unique<QOpenGLShaderProgram>();
  program->addShaderFromSourceCode(QOpenGLShader::Vertex, Versioned(vertex, es));
  program->addShaderFromSourceCode(QOpenGLShader::Fragment, Versioned(fragment, es));
  program->bindAttributeLocation(attribute, 0);
  if (!program->link()) qWarning("MeshView: %s", qPrintable(program->log()));
  return program;
}

}  // namespace tesslar::ui
