/*
 * Holds audio as interleaved floats and takes it from mixing to a finished 16-bit clip. Mono
 * sounds and whole tracks are added into the buffer, the level, fade and saturation steps then
 * rework it in place, and toClip() rounds the result to integers. Samples may pass full scale
 * while they are floats; toClip() cuts off whatever is still beyond it, so levels need settling
 * first. Indexing relies on the buffer holding exactly frames times channels samples.
 */
#include "content/audio/sample_track.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/audio/synth_dsp.h"

namespace content::synth {

std::size_t secondsToFrames(double seconds) {
  // The test keeps a negative length from turning into a huge unsigned count.
  return seconds > 0 ? static_cast<std::size_t>(std::lround(seconds * kRate)) : 0;
}

void taperEnd(std::vector<float>& sound) {
  // At most a quarter of the sound is tapered, so a short hit keeps its body: 100 samples get a
  // taper of 25 at most. Under four samples the length is zero and the loop, with its division, is
  // skipped.
  const std::size_t length = std::min(secondsToFrames(0.01), sound.size() / 4);
  for (std::size_t i = 0; i < length; ++i) {
    sound[sound.size() - 1 - i] *= static_cast<float>(smoothstep(static_cast<double>(i) / static_cast<double>(length)));
  }
}

Track::Track(int channels, std::size_t frames, bool wraps)
    : channels_(std::clamp(channels, 1, 2)),
      frames_(frames),
      wraps_(wraps),
      samples_(frames * static_cast<std::size_t>(channels_), 0.0f) {}

// The empty track supplies the clamped channel count. Seven stereo samples then make three frames,
// and the resize drops the seventh.
Track Track::fromSamples(int channels, std::vector<float> samples) {
  Track track(channels, 0);
  track.frames_ = samples.size() / static_cast<std::size_t>(track.channels_);
  samples.resize(track.frames_ * static_cast<std::size_t>(track.channels_));
  track.samples_ = std::move(samples);
  return track;
}

Track Track::copy() const {
  // Starting with zero frames avoids zero-filling a buffer that the assignment below replaces.
  Track track(channels_, 0, wraps_);
  track.frames_ = frames_;
  track.samples_ = samples_;
  return track;
}

void Track::mix(std::span<const float> mono, std::ptrdiff_t startFrame, double gain, double pan) {
  if (frames_ == 0 || mono.empty()) return;
  // Pan -1..1 becomes an angle from 0 to a quarter turn. The squares of cosine and sine add up to
  // one, so the power stays equal; the centre gives each side about 0.707.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
  const float left = static_cast<float>(gain * (channels_ == 2 ? std::cos(angle) : 1.0));
  const float right = static_cast<float>(gain * std::sin(angle));
  const auto length = static_cast<std::ptrdiff_t>(frames_);
  // Copy in runs that need no wrapping or clipping test per sample.
  std::size_t done = 0;
  while (done < mono.size()) {
    std::ptrdiff_t frame = startFrame + static_cast<std::ptrdiff_t>(done);
    if (wraps_) {
      // The remainder keeps the sign of a negative start, hence the correction: frame -10 in a
      // loop of 100 becomes 90.
      frame %= length;
      if (frame < 0) frame += length;
    } else if (frame >= length) {
      return;
    } else if (frame < 0) {
      // Skips the part before the track: a start of -5 drops five samples and resumes at frame 0.
      done += static_cast<std::size_t>(-frame);
      continue;
    }
    // A run stops at the end of the sound or of the track. On a loop the next run begins at frame
    // 0, so a sound longer than the loop is layered over itself.
    const std::size_t run = std::min(mono.size() - done, static_cast<std::size_t>(length - frame));
    float* out = samples_.data() + static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_);
    const float* in = mono.data() + done;
    if (channels_ == 2) {
      for (std::size_t i = 0; i < run; ++i) {
        out[2 * i] += left * in[i];
        out[2 * i + 1] += right * in[i];
      }
    } else {
      for (std::size_t i = 0; i < run; ++i) out[i] += left * in[i];
    }
    done += run;
  }
}

void Track::mix(const Track& other, double gain) {
  // Counts samples, not frames, and stops at the shorter buffer. Channel counts are not compared,
  // so both tracks must have the same one.
  const std::size_t count = std::min(samples_.size(), other.samples_.size());
  const auto g = static_cast<float>(gain);
  for (std::size_t i = 0; i < count; ++i) samples_[i] += g * other.samples_[i];
}

double peakLevel(const Track& track) {
  float peak = 0.0f;
  for (const float s : track.samples()) peak = std::max(peak, std::fabs(s));
  return peak;
}

void normalizePeak(Track& track, double peakDb) {
  const double peak = peakLevel(track);
  // A silent or empty track has no peak to divide by and stays as it is.
  if (peak <= 0.0) return;
  const auto scale = static_cast<float>(dbToGain(peakDb) / peak);
  for (float& s : track.samples()) s *= scale;
}

void fadeEdges(Track& track, double fadeInSeconds, double fadeOutSeconds) {
  const std::size_t frames = track.frames();
  // Each fade is limited to the track's length. Where the two overlap, their gains multiply.
  const std::size_t fadeIn = std::min(secondsToFrames(fadeInSeconds), frames);
  const std::size_t fadeOut = std::min(secondsToFrames(fadeOutSeconds), frames);
  for (std::size_t i = 0; i < fadeIn; ++i) {
    const auto gain = static_cast<float>(smoothstep(static_cast<double>(i) / static_cast<double>(fadeIn)));
    for (int c = 0; c < track.channels(); ++c) track.at(i, c) *= gain;
  }
  for (std::size_t i = 0; i < fadeOut; ++i) {
    // i counts back from the last frame, which ends at exactly zero.
    const auto gain = static_cast<float>(smoothstep(static_cast<double>(i) / static_cast<double>(fadeOut)));
    for (int c = 0; c < track.channels(); ++c) track.at(frames - 1 - i, c) *= gain;
  }
}

void softSaturate(Track& track, double drive) {
  // A rational tanh, exact enough for a gentle curve and far cheaper than
  // the library call over half a minute of stereo.
  const auto curve = [](double x) {
    // The curve reaches exactly 1 at x = 3 (108 / 108) and would go on climbing beyond it, so the
    // input is held there.
    const double c = std::clamp(x, -3.0, 3.0);
    return c * (27.0 + c * c) / (27.0 + 9.0 * c * c);
  };
  // Keeps a full-scale sample at full scale, while at drive 1.5 quiet samples rise by about 1.6.
  // The drive must be above zero, as the curve is zero there.
  const double norm = 1.0 / curve(drive);
  for (float& s : track.samples()) s = static_cast<float>(curve(drive * s) * norm);
}

eng::AudioClipPtr toClip(const Track& track, std::string name) {
  auto clip = std::make_shared<eng::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = eng::AudioClip::kSampleRate;
  clip->channels = track.channels();
  clip->samples.reserve(track.samples().size());
  for (const float s : track.samples()) {
    const float scaled = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
    // The cast cuts towards zero, so half a step is added away from zero first: -2.7 becomes -3.2,
    // then -3.
    const int value = static_cast<int>(scaled + (scaled < 0 ? -0.5f : 0.5f));
    clip->samples.push_back(static_cast<std::int16_t>(value));
  }
  return clip;
}

}  // namespace content::synth

