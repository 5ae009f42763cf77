/*
 * Mirrors one include's facets into a mesh2 file by forwarding each event to a writer of its own.
 * Steps that can fail run through Guarded, which drops the copy on a FileError or lack of memory;
 * the calls after that do nothing. Commit comes last.
 */
#include "write/picture_copy.h"

#include <new>

#include "tesslar/file_system.h"

namespace tesslar {

namespace {

ConversionOptions CopyOptions() {
  ConversionOptions options;
  options.mesh2 = true;
  return options;
}

}  // namespace

PictureCopy::PictureCopy(PictureIncludes& copies, std::string includeName, std::int32_t meshNumber,
                         const RunEnvironment& environment, bool insideVector,
                         const MeshCores& cores)
    : copies_(copies), includeName_(std::move(includeName)), options_(CopyOptions()) {
  // If any step throws, Drop clears what the earlier ones made, so a copy has both include_ and
  // writer_ or neither.
  Guarded([&] {
    const std::string path = copies_.Claim(includeName_);
    include_ = std::make_unique<MeshIncludeFile>(environment.files.CreateReplacing(path), path,
                                                 environment.clock, insideVector);
    writer_ = MakeMeshWriter(*include_, meshNumber, options_, cores);
  });
}

template <class Step>
void PictureCopy::Guarded(Step&& step) {
  try {
    step();
  } catch (const FileError&) {
    Drop();
  } catch (const std::bad_alloc&) {
    Drop();
  }
}

void PictureCopy::Drop() noexcept {
  // The writer was made on a reference to the include file, so it goes first.
  writer_.reset();
  include_.reset();
}

void PictureCopy::SolidBegun(std::int64_t number, std::string_view name) {
  if (writer_) Guarded([&] { writer_->SolidBegun(number, name); });
}

void PictureCopy::FacetRead(const Facet& facet) {
  if (writer_) Guarded([&] { writer_->FacetRead(facet); });
}

void PictureCopy::LooseFacetRead(const Facet& facet) {
  if (writer_) Guarded([&] { writer_->LooseFacetRead(facet); });
}

void PictureCopy::SolidEnded() {
  if (writer_) Guarded([&] { writer_->SolidEnded(); });
}

// After a drop this still answers with itself: null would ask for every facet singly, for a copy
// that writes none.
RunListener* PictureCopy::Runs() { return !writer_ || writer_->Runs() != nullptr ? this : nullptr; }

RunRecords PictureCopy::RunRecordsNeeded() const {
  RunListener* const runs = writer_ ? writer_->Runs() : nullptr;
  return runs != nullptr ? runs->RunRecordsNeeded() : RunRecords{};
}

void PictureCopy::RunRead(const FacetRun& run) {
  RunListener* const runs = writer_ ? writer_->Runs() : nullptr;
  if (runs != nullptr) Guarded([&] { runs->RunRead(run); });
}

void PictureCopy::Commit() {
  if (!include_) return;
  Guarded([&] {
    // Add follows only a Commit that did not throw, so the pictures are not given the name of an
    // incomplete copy.
    include_->Commit();
    copies_.Add(includeName_);
  });
}

}  // namespace tesslar
