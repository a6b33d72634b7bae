#pragma once
// The game's input readers, each fed one input of arbitrary bytes: what the
// fuzzers run (fuzz/*_fuzz.cpp) and what the regression suite replays from
// fuzz/regressions/<reader>/. Each must return without crashing, hanging or
// tripping a sanitizer, whatever the bytes; a bad input is only ever an Error.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The automation script's parser, then the parsed commands' values.
void readScript(const std::uint8_t* data, std::size_t size);
// The bytes as a scene file and as a resource file of the real game's
// components; the scene is built and run for a few frames, every resource
// spawned.
void readContent(const std::uint8_t* data, std::size_t size);
// The bytes as the save file, read as a second copy of the game reads it.
void readSave(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
