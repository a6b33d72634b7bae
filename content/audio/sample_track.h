#pragma once
// A float working buffer for one clip, mono or interleaved stereo, and the
// finishing steps that turn it into an engine clip.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace content::synth {

std::size_t secondsToFrames(double seconds);

// Brings the last few milliseconds of a buffer smoothly to zero, so a sound
// cut off while still faintly ringing does not click.
void taperEnd(std::vector<float>& sound);

// Calls `next(t)` once per frame, t in seconds from the start, in order, so a
// stateful lambda (oscillators, filters) can produce one sound. The end is tapered.
template <typename NextSample>
std::vector<float> renderMono(double seconds, NextSample&& next) {
  std::vector<float> out(secondsToFrames(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<float>(next(static_cast<double>(i) / eng::AudioClip::kSampleRate));
  }
  taperEnd(out);
  return out;
}

class Track {
 public:
  // A wrapping track is a loop: whatever is written past its end comes back
  // in at the start, so ringing notes cross the seam as they would in play.
  Track(int channels, std::size_t frames, bool wraps = false);
  Track(Track&&) noexcept = default;
  Track& operator=(Track&&) noexcept = default;
  // Copies are explicit (see copy()): these buffers can be megabytes.
  Track(const Track&) = delete;
  Track& operator=(const Track&) = delete;
  Track copy() const;
  static Track ofSeconds(int channels, double seconds) { return Track(channels, secondsToFrames(seconds)); }
  // Takes over interleaved samples; a trailing partial frame is dropped.
  static Track fromSamples(int channels, std::vector<float> samples);

  int channels() const { return channels_; }
  std::size_t frames() const { return frames_; }
  bool wraps() const { return wraps_; }

  float& at(std::size_t frame, int channel) { return samples_[frame * channels_ + channel]; }
  float at(std::size_t frame, int channel) const { return samples_[frame * channels_ + channel]; }
  std::vector<float>& samples() { return samples_; }
  const std::vector<float>& samples() const { return samples_; }

  // Adds a mono signal from `startFrame` on, placed at `pan` (-1 left, +1
  // right, equal power; a mono track ignores it). Frames outside the track
  // are dropped unless the track wraps.
  void mix(std::span<const float> mono, std::ptrdiff_t startFrame, double gain = 1.0, double pan = 0.0);
  // Adds another track of the same layout, frame for frame.
  void mix(const Track& other, double gain = 1.0);

 private:
  int channels_;
  std::size_t frames_;
  bool wraps_;
  std::vector<float> samples_;
};

double peakLevel(const Track& track);
// Scales the whole track so its loudest sample sits at `peakDb` dBFS.
void normalizePeak(Track& track, double peakDb);
// Short ramps so a cue neither starts nor stops with a click.
void fadeEdges(Track& track, double fadeInSeconds, double fadeOutSeconds);
// Gentle tanh saturation that keeps a few hot transients from setting the
// level of the whole mix; odd and monotonic, so loops stay seamless.
void softSaturate(Track& track, double drive);
eng::AudioClipPtr toClip(const Track& track, std::string name);

}  // namespace content::synth
