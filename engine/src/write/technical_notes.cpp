/*
 * Gathers the notes on what a section or explosion cannot show for the given scene; scenes not
 * written at finish get none.
 */
#include "tesslar/technical_notes.h"

#include "write/scene_file.h"
#include "write/section_planes.h"

namespace tesslar {

std::vector<TechnicalNote> TechnicalNotes(const SceneOptions& options, const SceneRecord& record) {
  std::vector<TechnicalNote> notes;
  if (!WrittenAtFinish(options)) return notes;
  if (!options.technical.sections.empty() && record.readyToCut) {
    for (const SceneMesh& mesh : record.meshes) {
      if (!mesh.closed) notes.push_back({OpenSolidNote(mesh.solidName), true});
    }
  }
  // A single mesh has nothing to move apart from.
  if (options.technical.explosion > 0 && record.meshes.size() < 2) {
    notes.push_back({"Explosion: die Baugruppe hat nur einen Körper, nichts wird bewegt", false});
  }
  return notes;
}

}  // namespace tesslar
