#include "view_shaders.h"

#include <QOpenGLShaderProgram>

namespace tesslar::ui {

// GLSL that desktop OpenGL from 3.0 and OpenGL ES 3.0 both take, after its version line.
// Positions and normals in the scene's coordinates (model places the mesh there); the
// light is computed there too.
const char* const kMeshVertex = R"(
in vec3 position;
in vec3 normal;
uniform mat4 model;
uniform mat4 modelView;
uniform mat4 projection;
out vec3 scenePosition;
out vec3 sceneNormal;
out vec3 meshPosition;
void main() {
  meshPosition = position;
  scenePosition = (model * vec4(position, 1.0)).xyz;
  sceneNormal = mat3(model) * normal;
  gl_Position = projection * (modelView * vec4(position, 1.0));
}
)";

// What the meshes, the floor and the sky share: the lights with their shadows, and what
// a ray meets that leaves the assembly. Colours are linear, as POV-Ray computes them;
// the picture gets them with its gamma.
const char* const kLookCommon = R"(
uniform vec3 cameraPosition;
uniform bool orthographic;
uniform vec3 towardsCamera;
uniform int lightCount;
uniform vec3 lightPosition[2];
uniform float lightIntensity[2];
uniform mat4 lightMatrix[2];
uniform vec3 lightAxis[2];
uniform vec2 lightRange[2];
uniform float lightSoftness[2];
uniform int lightGrid[2];
uniform float shadowOffset[2];
uniform bool shadows;
uniform highp sampler2D shadowMap0;
uniform highp sampler2D shadowMap1;
uniform bool studio;
uniform vec3 skyBelow;
uniform vec3 skyAbove;
uniform float skySpread;
uniform vec3 background;
uniform float surroundAt[4];
uniform float surroundGrey[4];
uniform bool floorSeen;
uniform float floorHeight;
uniform float floorPigment;
uniform float floorDiffuse;
uniform float gamma;

// From a point towards the camera: along the rays of an orthographic one, all parallel.
vec3 ToCamera(vec3 at) { return orthographic ? towardsCamera : cameraPosition - at; }

float Stored(int i, vec2 at) {
  return i == 0 ? texture(shadowMap0, at).r : texture(shadowMap1, at).r;
}

// Where a point stands in light i's shadow map: its place in the map (xy), its depth
// (z) and w 0 where the map does not see it. The point is moved off its surface along
// the normal by the map's coarseness first.
vec4 InMap(int i, vec3 at, vec3 normal) {
  vec3 from = at + normal * shadowOffset[i];
  vec4 clip = lightMatrix[i] * vec4(from, 1.0);
  if (clip.w <= 0.0) return vec4(0.0);
  // Beyond the far side, behind all the map holds: in shadow wherever it holds anything.
  float depth = min((dot(from - lightPosition[i], lightAxis[i]) - lightRange[i].x) /
                    (lightRange[i].y - lightRange[i].x), 1.0);
  return vec4(clip.xy / clip.w * 0.5 + 0.5, depth, 1.0);
}

// How the surface's depth in the map changes across the map, from its change across
// the pixels (taken where every pixel of the picture takes it): the grid of points
// that softens the shadow's edge compares each with the surface's own depth there.
vec2 Slope(vec4 place) {
  vec3 x = dFdx(place.xyz);
  vec3 y = dFdy(place.xyz);
  float determinant = x.x * y.y - x.y * y.x;
  if (abs(determinant) < 1e-12) return vec2(0.0);
  vec2 slope = vec2(y.y * x.z - x.y * y.z, x.x * y.z - y.x * x.z) / determinant;
  // Across an edge of the surface the change means nothing: held to a steep slope.
  float steepest = 8.0;
  float length = max(abs(slope.x), abs(slope.y));
  return length > steepest ? slope * (steepest / length) : slope;
}

// How much of light i reaches the point placed in its map (1 all, 0 in its shadow):
// the map read at a grid of points as wide as the light's softness.
float Lit(int i, vec4 place, vec2 slope) {
  if (!shadows || place.w == 0.0) return 1.0;
  // The grid turned by an angle of the pixel's own, so that its steps blur into grain.
  float angle = 6.2832 * fract(52.9829 * fract(dot(gl_FragCoord.xy, vec2(0.0671, 0.00584))));
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  int side = lightGrid[i];
  float middle = 0.5 * float(side - 1);
  float lit = 0.0;
  for (int x = 0; x < side; ++x) {
    for (int y = 0; y < side; ++y) {
      vec2 offset = turn * (vec2(float(x), float(y)) - middle) / max(middle, 0.5) * lightSoftness[i];
      vec2 point = place.xy + offset;
      bool outside = any(lessThan(point, vec2(0.0))) || any(greaterThan(point, vec2(1.0)));
      float depth = min(place.z + dot(slope, offset), 1.0);
      lit += outside || Stored(i, point) >= depth ? 1.0 : 0.0;
    }
  }
  return lit / float(side * side);
}

// The floor at a point, each light's share of it given.
vec3 Floor(vec3 at, float reached[2]) {
  float light = 0.1;
  for (int i = 0; i < 2; ++i) {
    if (i >= lightCount) break;
    float towards = normalize(lightPosition[i] - at).y;
    if (towards > 0.0) light += floorDiffuse * lightIntensity[i] * towards * reached[i];
  }
  return vec3(floorPigment * light);
}

// The studio's surround in the direction ray, which only reflections see.
vec3 Surround(vec3 ray) {
  float height = 0.5 * (normalize(ray).y + 1.0);
  float grey = surroundGrey[0];
  for (int i = 1; i < 4; ++i) {
    if (height >= surroundAt[i - 1]) {
      float share = (height - surroundAt[i - 1]) / max(surroundAt[i] - surroundAt[i - 1], 1e-6);
      grey = mix(surroundGrey[i - 1], surroundGrey[i], clamp(share, 0.0, 1.0));
    }
  }
  return vec3(grey);
}

// What a ray from the point at meets beyond the assembly, its shadows left out: the
// camera sees the studio's background, a reflection its surround.
vec3 Surroundings(vec3 at, vec3 ray, bool reflected) {
  if (studio) {
    if (floorSeen && ray.y < 0.0 && at.y > floorHeight) {
      float full[2] = float[2](1.0, 1.0);
      return Floor(at + ray * ((floorHeight - at.y) / ray.y), full);
    }
    return reflected ? Surround(ray) : background;
  }
  float height = fract((ray.y + 0.5 * skySpread) / skySpread);
  return mix(skyBelow, skyAbove, height);
}

vec4 Picture(vec3 color, float alpha) {
  return vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / gamma)), alpha);
}
)";

// The surface's finish as POV-Ray computes it for each light: ambient, diffuse with its
// brilliance, the specular highlight of its roughness, metallic or not, and the
// reflection of the surroundings. Both ways of drawing the meshes shade with it.
const char* const kShading = R"(
struct Finish {
  vec3 color;
  float transmit;
  float ambient;
  float diffuse;
  float brilliance;
  float specular;
  float roughness;
  bool metallic;
  vec2 reflection;
  bool reflectionMetallic;
  bool fresnel;
  float ior;
};

// The finishes of the meshes, a column for each (MeshView's finishes' texture).
uniform highp sampler2D finishes;
Finish FinishNumbered(int number) {
  vec4 a = texelFetch(finishes, ivec2(number, 0), 0);
  vec4 b = texelFetch(finishes, ivec2(number, 1), 0);
  vec4 c = texelFetch(finishes, ivec2(number, 2), 0);
  vec4 d = texelFetch(finishes, ivec2(number, 3), 0);
  return Finish(a.rgb, a.a, b.x, b.y, b.z, b.w, c.x, c.y > 0.5, c.zw, d.x > 0.5, d.y > 0.5, d.z);
}

// The point's colour, and in alpha how much of what lies behind it hides.
vec4 Shade(vec3 at, vec3 normal, Finish finish, vec4 places[2], vec2 slopes[2]) {
  vec3 view = normalize(ToCamera(at));
  vec3 lit = finish.ambient * finish.color;
  vec3 shine = vec3(0.0);
  for (int i = 0; i < 2; ++i) {
    if (i >= lightCount) break;
    vec3 light = normalize(lightPosition[i] - at);
    float across = dot(normal, light);
    if (across <= 0.0) continue;
    float reached = lightIntensity[i] * Lit(i, places[i], slopes[i]);
    lit += reached * finish.diffuse * pow(across, finish.brilliance) * finish.color;
    float halfway = max(dot(normal, normalize(light + view)), 0.0);
    shine += reached * finish.specular * pow(halfway, 1.0 / finish.roughness) *
             (finish.metallic ? finish.color : vec3(1.0));
  }
  float facing = clamp(dot(normal, view), 0.0, 1.0);
  float share = 1.0 - facing;
  if (finish.fresnel) {
    float straight = pow((finish.ior - 1.0) / (finish.ior + 1.0), 2.0);
    share = straight + (1.0 - straight) * pow(1.0 - facing, 5.0);
  }
  float reflected = mix(finish.reflection.x, finish.reflection.y, share);
  if (reflected > 0.0) {
    shine += reflected * Surroundings(at, reflect(-view, normal), true) *
             (finish.reflectionMetallic ? finish.color : vec3(1.0));
  }
  // What lets light through keeps only the rest of its own colour; the blending lays
  // the rest of what lies behind under it.
  float through = finish.transmit * (finish.color.r + finish.color.g + finish.color.b) / 3.0;
  return vec4((1.0 - finish.transmit) * lit + shine, 1.0 - through);
}

// The normal of the point: the corners' smooth one, or the triangle's plane from the
// change of its position across the pixels; either face turned towards the camera.
vec3 Facing(vec3 at, vec3 smoothNormal, bool smoothed) {
  vec3 face = cross(dFdx(at), dFdy(at));
  vec3 normal = normalize(smoothed ? smoothNormal : face);
  return dot(normal, ToCamera(at)) < 0.0 ? -normal : normal;
}
)";

// What the section takes away of a mesh: the points on the camera's side of every plane
// given, in the mesh's own coordinates (meshPosition). Compiled with SECTION only, so
// that the meshes of a view without a section are drawn without the test.
const char* const kSectionTest = R"(
#ifdef SECTION
in vec3 meshPosition;
uniform int sections;
uniform vec4 removed[3];
bool Removed(vec3 at) {
  if (sections == 0) return false;
  for (int i = 0; i < 3; ++i) {
    if (i >= sections) break;
    if (dot(removed[i].xyz, at) < removed[i].w) return false;
  }
  return true;
}
#define CUT_AWAY() if (Removed(meshPosition)) discard
#else
#define CUT_AWAY()
#endif
)";

// A mesh shaded as it is drawn, in the finish of its uniforms.
const char* const kMeshFragment = R"(
in vec3 scenePosition;
in vec3 sceneNormal;
uniform bool smoothNormals;
uniform vec3 color;
uniform float transmit;
uniform float ambient;
uniform float diffuse;
uniform float brilliance;
uniform float specular;
uniform float roughness;
uniform bool metallic;
uniform vec2 reflection;
uniform bool reflectionMetallic;
uniform bool fresnel;
uniform float ior;
out vec4 fragColor;
void main() {
  CUT_AWAY();
  vec3 normal = Facing(scenePosition, sceneNormal, smoothNormals);
  vec4 places[2];
  vec2 slopes[2];
  for (int i = 0; i < 2; ++i) {
    places[i] = InMap(i, scenePosition, normal);
    slopes[i] = Slope(places[i]);
  }
  Finish finish = Finish(color, transmit, ambient, diffuse, brilliance, specular, roughness,
                         metallic, reflection, reflectionMetallic, fresnel, ior);
  vec4 shaded = Shade(scenePosition, normal, finish, places, slopes);
  fragColor = Picture(shaded.rgb, shaded.a);
}
)";

// A mesh's surface for the picture pass to shade: its normal and the number of its
// finish, the colour that the drawing threads' shares carry like any other.
const char* const kSurfaceFragment = R"(
in vec3 scenePosition;
in vec3 sceneNormal;
uniform bool smoothNormals;
uniform float finishNumber;
out vec4 fragColor;
void main() {
  CUT_AWAY();
  fragColor = vec4(Facing(scenePosition, sceneNormal, smoothNormals) * 0.5 + 0.5, finishNumber);
}
)";

// The depth of a mesh from a light, along the light's axis from near to far, for the
// shadow map.
const char* const kShadowVertex = R"(
in vec3 position;
uniform mat4 modelView;
uniform mat4 projection;
out float along;
#ifdef SECTION
out vec3 meshPosition;
#endif
void main() {
#ifdef SECTION
  meshPosition = position;
#endif
  vec4 eye = modelView * vec4(position, 1.0);
  along = -eye.z;
  gl_Position = projection * eye;
}
)";
const char* const kShadowFragment = R"(
in float along;
uniform vec2 range;
out vec4 fragColor;
void main() {
  CUT_AWAY();
  gl_FragDepth = clamp((along - range.x) / (range.y - range.x), 0.0, 1.0);
  fragColor = vec4(1.0);
}
)";

// Each pixel of the picture: the surface that the meshes left there, shaded in its
// finish, or what the camera's ray meets behind them, the classic look's sky (a
// sky_sphere of a head of our own, its gradient stretched and moved down:
// kSeamlessSkyLines) or the studio's floor with the shadows on it and its background.
const char* const kPictureVertex = R"(
in vec2 corner;
out vec2 picture;
void main() {
  picture = corner;
  gl_Position = vec4(corner, 0.999999, 1.0);
}
)";
const char* const kPictureFragment = R"(
in vec2 picture;
uniform vec3 forward;
uniform vec3 right;
uniform vec3 up;
uniform bool surfaces;
uniform highp sampler2D surfaceNormals;
uniform highp sampler2D surfaceDepth;
uniform mat4 pictureToScene;
out vec4 fragColor;

void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  float depth = surfaces ? texelFetch(surfaceDepth, pixel, 0).r : 1.0;
  vec4 surface = surfaces ? texelFetch(surfaceNormals, pixel, 0) : vec4(0.0);
  // An orthographic camera's rays run along forward, from the picture's point across
  // right and up, its spans.
  vec3 ray = orthographic ? normalize(forward)
                          : normalize(forward + 0.5 * picture.x * right + 0.5 * picture.y * up);
  vec3 origin =
      orthographic ? cameraPosition + 0.5 * picture.x * right + 0.5 * picture.y * up : cameraPosition;
  bool onSurface = depth < 1.0;
  bool onFloor = !onSurface && studio && floorSeen && ray.y < 0.0;
  vec4 inScene = pictureToScene * vec4(picture, 2.0 * depth - 1.0, 1.0);
  vec3 at = onSurface ? inScene.xyz / inScene.w
                      : origin + ray * ((floorHeight - origin.y) / min(ray.y, -1e-9));
  vec3 normal = onSurface ? normalize(surface.xyz * 2.0 - 1.0) : vec3(0.0, 1.0, 0.0);
  vec4 places[2];
  vec2 slopes[2];
  float reached[2];
  for (int i = 0; i < 2; ++i) {
    places[i] = InMap(i, at, normal);
    slopes[i] = Slope(places[i]);
    reached[i] = onFloor ? Lit(i, places[i], slopes[i]) : 1.0;
  }
  vec3 color;
  if (onSurface) {
    color = Shade(at, normal, FinishNumbered(int(surface.a * 255.0 + 0.5)), places, slopes).rgb;
  } else {
    color = onFloor ? Floor(at, reached) : Surroundings(origin, ray, false);
  }
  fragColor = Picture(color, 1.0);
  gl_FragDepth = onSurface ? depth : 0.999999;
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

QByteArray Versioned(const QByteArray& source, bool es, bool section) {
  return QByteArray(es ? "#version 300 es\nprecision highp float;\n" : "#version 130\n") +
         (section ? "#define SECTION\n" : "") + source;
}

}  // namespace

std::unique_ptr<QOpenGLShaderProgram> BuildProgram(const char* vertex, const char* fragment,
                                                   const char* attribute, bool es, bool look,
                                                   bool section) {
  auto program = std::make_unique<QOpenGLShaderProgram>();
  program->addShaderFromSourceCode(QOpenGLShader::Vertex, Versioned(vertex, es, section));
  program->addShaderFromSourceCode(
      QOpenGLShader::Fragment,
      Versioned(look ? QByteArray(kLookCommon) + kShading + kSectionTest + fragment
                     : QByteArray(kSectionTest) + fragment,
                es, section));
  program->bindAttributeLocation(attribute, 0);
  program->bindAttributeLocation("normal", 1);
  if (!program->link()) qWarning("MeshView: %s", qPrintable(program->log()));
  return program;
}

}  // namespace tesslar::ui
