#include "mesh_frame.h"

#include <algorithm>
#include <cstdint>

#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>

#include "tesslar/scene_palette.h"

namespace tesslar::ui {

void MeshFrame::Draw(QOpenGLExtraFunctions& gl, QOpenGLShaderProgram& program, std::size_t begin,
                     std::size_t end) const {
  program.bind();
  gl.glUniformMatrix4fv(program.uniformLocation("projection"), 1, GL_FALSE, projection);
  program.setUniformValue("gamma", kPictureGamma);
  const int modelView = program.uniformLocation("modelView");
  const int color = program.uniformLocation("color");
  gl.glEnableVertexAttribArray(0);
  std::size_t first = 0;
  for (const Item& item : items) {
    const std::size_t from = std::max(begin, first);
    const std::size_t to = std::min(end, first + item.triangles);
    if (from < to) {
      gl.glUniformMatrix4fv(modelView, 1, GL_FALSE, item.loose ? loose : placed);
      gl.glUniform3fv(color, 1, item.color);
      gl.glBindBuffer(GL_ARRAY_BUFFER, item.buffer);
      gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
      if (item.indices != 0) {
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, item.indices);
        gl.glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(3 * (to - from)), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(3 * (from - first) * sizeof(std::uint32_t)));
      } else {
        gl.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(3 * (from - first)),
                        static_cast<GLsizei>(3 * (to - from)));
      }
    }
    first += item.triangles;
  }
}

}  // namespace tesslar::ui
