/*
 * Issues the OpenGL calls that draw a prepared MeshFrame into the bound framebuffer. Draw loads
 * the look once through FrameLook::Apply, then for each item that overlaps the asked range sets
 * matrices, section, finish and normals before DrawItem sends its triangles. DrawDepth walks the
 * same items with matrices and section alone. Both take their transforms from ItemMatrices, so a
 * mesh and its shadow are moved alike. The frame holds buffer names and pointers to colours and
 * finishes, not copies, so these must outlive the drawing.
 */
#include "mesh_frame.h"

#include <algorithm>
#include <cstdint>

#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>

#include "tesslar/scene_palette.h"

namespace tesslar::ui {

namespace {

// The placement of loose items, whose coordinates are the scene's already.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Draws the triangles from..to of item, the first of which is counted first.
void DrawItem(QOpenGLExtraFunctions& gl, const MeshFrame::Item& item, std::size_t from,
              std::size_t to, std::size_t first) {
  // The attribute pointer takes the buffer bound at the time of the call, so the binding comes
  // first.
  gl.glBindBuffer(GL_ARRAY_BUFFER, item.buffer);
  gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  if (item.indices != 0) {
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, item.indices);
    // With an index buffer bound, the last argument is an offset in bytes. For first 100, from 150
    // and to 180 it draws 90 indices from byte 3 * 50 * 4 = 600.
    gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * (to - from)), GL_UNSIGNED_INT,
                      reinterpret_cast<const void*>(3 * (from - first) * sizeof(std::uint32_t)));
  } else {
    // Here the start counts corners, not bytes: the same range starts at corner 150.
    gl.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(3 * (from - first)),
                    static_cast<GLsizei>(3 * (to - from)));
  }
}

}  // namespace

// Needed for each item, as uniforms keep their values: an uncut item has to replace the count of
// the cut one before it with 0.
void SetSection(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program,
                const MeshFrame::Item& item) {
  const int sections = program.uniformLocation("sections");
  if (sections < 0) return;  // a program without the section test
  gl.glUniform1i(sections, item.sections);
  // All three rows go up whatever the count; sections tells how many of them hold.
  gl.glUniform4fv(program.uniformLocation("removed"), 3, &item.removed[0][0]);
}

// The raw glUniform calls act on the current program, so it must be bound. A name the program
// lacks gives location -1, which GL ignores, so programs that use only some of these can share the
// method.
void FrameLook::Apply(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program) const {
  const auto vector = [](const float* v) { return QVector3D(v[0], v[1], v[2]); };
  program.setUniformValue("cameraPosition", vector(camera));
  program.setUniformValue("orthographic", orthographic);
  program.setUniformValue("towardsCamera", vector(towardsCamera));
  program.setUniformValue("lightCount", lightCount);
  // Both entries are set even when lightCount is lower, so no values or shadow map of an earlier
  // frame stay behind.
  for (int i = 0; i < 2; ++i) {
    const Light& light = lights[i];
    const QByteArray n = "[" + QByteArray::number(i) + "]";
    program.setUniformValue(("lightPosition" + n).constData(), vector(light.position));
    program.setUniformValue(("lightIntensity" + n).constData(), light.intensity);
    // The floats are in column order, as GL takes them, hence no transposing.
    gl.glUniformMatrix4fv(program.uniformLocation(("lightMatrix" + n).constData()), 1, GL_FALSE,
                          light.matrix);
    program.setUniformValue(("lightAxis" + n).constData(), vector(light.axis));
    program.setUniformValue(("lightRange" + n).constData(),
                            QVector2D(light.range[0], light.range[1]));
    program.setUniformValue(("lightSoftness" + n).constData(), light.softness);
    program.setUniformValue(("lightGrid" + n).constData(), light.grid);
    program.setUniformValue(("shadowOffset" + n).constData(), light.offset);
    gl.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
    gl.glBindTexture(GL_TEXTURE_2D, light.shadowMap);
  }
  // The active unit is state of the context: left at 1, later texture bindings would replace the
  // second shadow map.
  gl.glActiveTexture(GL_TEXTURE0);
  // A sampler takes the number of a texture unit, not the texture's name.
  program.setUniformValue("shadowMap0", 0);
  program.setUniformValue("shadowMap1", 1);
  program.setUniformValue("shadows", shadows);
  program.setUniformValue("studio", studio);
  program.setUniformValue("skyBelow", QVector3D(kSkyBelow.red, kSkyBelow.green, kSkyBelow.blue));
  program.setUniformValue("skyAbove", QVector3D(kSkyAbove.red, kSkyAbove.green, kSkyAbove.blue));
  program.setUniformValue("skySpread", kSkySpread);
  for (std::size_t i = 0; i < kStudioSurround.size(); ++i) {
    const int at = static_cast<int>(i);
    program.setUniformValue(QStringLiteral("surroundAt[%1]").arg(at).toLatin1().constData(),
                            kStudioSurround[i].at);
    program.setUniformValue(QStringLiteral("surroundGrey[%1]").arg(at).toLatin1().constData(),
                            kStudioSurround[i].grey);
  }
  program.setUniformValue("background", QVector3D(kStudioBackground.red, kStudioBackground.green,
                                                  kStudioBackground.blue));
  program.setUniformValue("floorSeen", floorSeen);
  program.setUniformValue("floorHeight", floorHeight);
  program.setUniformValue("floorPigment", kStudioFloorPigment);
  program.setUniformValue("floorDiffuse", kStudioFloorDiffuse);
  program.setUniformValue("gamma", kPictureGamma);
}

namespace {

// m times the translation by offset, where the offset moves at all: the matrix as it
// is otherwise.
void Moved(const float* m, const float* offset, float* out) {
  std::copy(m, m + 16, out);
  if (offset[0] == 0 && offset[1] == 0 && offset[2] == 0) return;
  for (int row = 0; row < 4; ++row) {
    // Elements 12 to 15 are the translation column. With a scale of 2 and a translation of 5 along
    // x, an offset of 3 gives 2 * 3 + 5 = 11.
    out[12 + row] =
        m[row] * offset[0] + m[4 + row] * offset[1] + m[8 + row] * offset[2] + m[12 + row];
  }
}

}  // namespace

// The offset is multiplied in on the right, so it acts before placement and view, and both
// matrices get the same one.
void MeshFrame::ItemMatrices(const Item& item, float modelView[16], float model[16]) const {
  Moved(item.loose ? loose : placed, item.offset, modelView);
  Moved(item.loose ? kIdentity : placement, item.offset, model);
}

void MeshFrame::Draw(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program, std::size_t begin,
                     std::size_t end) const {
  program.bind();
  look.Apply(gl, program);
  gl.glUniformMatrix4fv(program.uniformLocation("projection"), 1, GL_FALSE, projection);
  const int modelView = program.uniformLocation("modelView");
  const int model = program.uniformLocation("model");
  gl.glEnableVertexAttribArray(0);
  std::size_t first = 0;
  for (const Item& item : items) {
    // The item covers first to first + triangles of the common count. With items of 100 and 50
    // triangles, the range 80 to 120 draws 80 to 100 of the first and 100 to 120, its own 0 to 20,
    // of the second.
    const std::size_t from = std::max(begin, first);
    const std::size_t to = std::min(end, first + item.triangles);
    if (from < to) {
      float itemView[16];
      float itemModel[16];
      ItemMatrices(item, itemView, itemModel);
      gl.glUniformMatrix4fv(modelView, 1, GL_FALSE, itemView);
      gl.glUniformMatrix4fv(model, 1, GL_FALSE, itemModel);
      SetSection(gl, program, item);
      // Dereferenced unchecked, as is color below: neither may be null in an item that is drawn.
      const SurfaceFinish& finish = *item.finish;
      program.setUniformValue("color", QVector3D(item.color[0], item.color[1], item.color[2]));
      program.setUniformValue("transmit", finish.filter);
      program.setUniformValue("ambient", finish.ambient);
      program.setUniformValue("diffuse", finish.diffuse);
      program.setUniformValue("brilliance", finish.brilliance);
      program.setUniformValue("specular", finish.specular);
      // The same lower bound as in the finish rows of MeshView::ApplyLook, so a surface is equally
      // rough either way.
      program.setUniformValue("roughness", std::max(finish.roughness, 1e-4f));
      program.setUniformValue("metallic", finish.metallic);
      program.setUniformValue("reflection", QVector2D(finish.reflectionMin, finish.reflectionMax));
      program.setUniformValue("reflectionMetallic", finish.reflectionMetallic);
      program.setUniformValue("fresnel", finish.fresnel);
      program.setUniformValue("ior", finish.ior);
      program.setUniformValue("smoothNormals", item.normals != 0);
      program.setUniformValue("finishNumber", item.finishNumber);
      if (item.normals != 0) {
        gl.glEnableVertexAttribArray(1);
        gl.glBindBuffer(GL_ARRAY_BUFFER, item.normals);
        // Normals are fetched by the same numbers as positions, so an indexed item needs them in
        // the order of its position buffer.
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
      } else {
        // The array may still be on from the item before, with that item's buffer. Turned off,
        // each corner gets the constant normal set next.
        gl.glDisableVertexAttribArray(1);
        gl.glVertexAttrib3f(1, 0, 0, 1);
      }
      DrawItem(gl, item, from, to, first);
    }
    // Skipped items count too, or the later ones would be numbered wrongly.
    first += item.triangles;
  }
  gl.glDisableVertexAttribArray(1);
}

void MeshFrame::DrawDepth(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program) const {
  program.bind();
  gl.glUniformMatrix4fv(program.uniformLocation("projection"), 1, GL_FALSE, projection);
  const int modelView = program.uniformLocation("modelView");
  gl.glEnableVertexAttribArray(0);
  // Depth needs positions alone, and attribute 1 could still point at another mesh's normals.
  gl.glDisableVertexAttribArray(1);
  for (const Item& item : items) {
    float itemView[16];
    float itemModel[16];
    ItemMatrices(item, itemView, itemModel);
    gl.glUniformMatrix4fv(modelView, 1, GL_FALSE, itemView);
    SetSection(gl, program, item);
    // Counted from the item itself, so it is drawn whole from the start of its buffer.
    DrawItem(gl, item, 0, item.triangles, 0);
  }
}

}  // namespace tesslar::ui
