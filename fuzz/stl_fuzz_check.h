#pragma once
// One fuzz input run through the STL translation and the word cursor entirely in memory and
// checked against a plain byte-by-byte model of both. The libFuzzer target and its
// replay test share it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tesslar::fuzz {

// Byte 0 of data picks how many bytes each read hands out and the vertex phase the
// run starts in; the rest is the STL file. Returns an empty text when the engine
// behaved as the model says, else a description of the first difference.
std::string CheckTranslation(const std::uint8_t* data, std::size_t size);

}  // namespace tesslar::fuzz
