#pragma once
// How a run's outputs reach the disk before any replaces its target, so that after a
// crash each target is the older file or the whole new one: each output synced on its
// own, several at once, which waits for the run's data alone; or, where the system
// shows that little besides the run's outputs waits to be written, one sync of the
// whole file system, which for many small files costs one wait instead of one each.

#include <cstdint>
#include <string>
#include <vector>

#include "tesslar/file_system.h"
#include "tesslar/pipeline_files.h"

namespace tesslar {

// What a run holds back for its commit: the outputs, complete, and what they are.
struct HeldOutputs {
  std::vector<OutputFile*> files;
  std::uint64_t bytes = 0;               // written to them all
  std::vector<std::string> directories;  // theirs, each once
};

enum class DurableBy { EachFile, FileSystem };

// The way for outputs of that many bytes in all, waiting: what the system counts as
// waiting to be written (nullopt: unknown).
DurableBy DurabilityFor(std::size_t outputs, std::uint64_t bytes,
                        std::optional<std::uint64_t> waiting);

// Syncs every held output; throws the FileError of the first that fails. pipeline may
// be null: each is synced in turn.
void MakeDurable(const HeldOutputs& held, PipelineFiles* pipeline);

}  // namespace tesslar
