#pragma once
// A sound clip: interleaved signed 16-bit PCM, held in memory (a clip made in
// code) or left in its file until a device is to play it (a baked clip).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;
class MappedSamples;

// Where a clip's samples are when the clip does not hold them. A silent run
// only asks for the length; a sound device asks for the samples as it first
// plays the clip, on the game's thread.
class ClipSource {
 public:
  virtual ~ClipSource() = default;
  // Known without reading a sample.
  virtual std::size_t sampleCount() const = 0;
  // A clip holding the samples, read now; never null (a source whose file
  // turns out damaged hands back a clip made in its place). Nothing is kept
  // for the next call: the caller keeps what it needs.
  virtual AudioClipPtr held() = 0;
  // The samples in the file's own pages, for a device that plays them as they
  // are stored; null when they cannot be (then held()).
  virtual std::shared_ptr<MappedSamples> mapped() = 0;
  // The clip's file when it is stored compressed (Ogg Vorbis), for a device
  // that decodes it as it plays; empty for plain samples.
  virtual std::filesystem::path encodedFile() const { return {}; }
};

struct AudioClip {
  static constexpr int kSampleRate = 44100;

  std::string name;
  int sampleRate = kSampleRate;
  int channels = 1;  // 1 mono, 2 stereo (interleaved)
  std::vector<std::int16_t> samples;  // empty while `source` holds them
  std::shared_ptr<ClipSource> source;

  std::size_t sampleCount() const { return source ? source->sampleCount() : samples.size(); }
  double seconds() const {
    return channels > 0 && sampleRate > 0
               ? static_cast<double>(sampleCount()) / (channels * static_cast<double>(sampleRate))
               : 0.0;
  }
};

}  // namespace eng
