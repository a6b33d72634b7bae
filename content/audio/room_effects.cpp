/*
 * Adds reverb and echo from a send track onto an output track, one frame at a time. Each call
 * builds its own delay lines and filters, so no state outlives it, and the send is only read.
 * runOverTrack drives both effects: on a wrapping output it first runs the end of the loop with
 * writing off, which fills the lines, then runs the whole track and adds the wet signal. The
 * reverb sends a mono mix through parallel combs and then a pair of allpasses per side, while the
 * echo recirculates through two lines with a low-pass in the feedback.
 */
#include "content/audio/room_effects.h"

#include <algorithm>
#include <array>
#include <vector>

#include "content/audio/synth_dsp.h"

namespace content::synth {
namespace {

// Long enough for both effects to fall far below hearing before the loop
// comes round again.
constexpr double kLoopPrimeSeconds = 6.0;

// One index serves for both reading and writing, so read() gives the value written a full length
// earlier. Call read() before writeAndAdvance() in each step; the write replaces that oldest
// value.
class DelayLine {
 public:
  explicit DelayLine(std::size_t length) : buffer_(std::max<std::size_t>(length, 1), 0.0f) {}
  float read() const { return buffer_[index_]; }
  void writeAndAdvance(float value) {
    buffer_[index_] = value;
    index_ = index_ + 1 == buffer_.size() ? 0 : index_ + 1;
  }

 private:
  std::vector<float> buffer_;
  std::size_t index_ = 0;
};

class DampedComb {
 public:
  DampedComb(std::size_t length, double feedback, double damping)
      : line_(length), feedback_(static_cast<float>(feedback)), damping_(static_cast<float>(damping)) {}
  float process(float input) {
    const float out = line_.read();
    // Low-pass inside the loop: at damping 0.3 the new sample counts 0.7 and the previous result
    // 0.3, so high frequencies die sooner on each trip. Its gain at 0 Hz is one, which leaves the
    // feedback, kept below 1, to set the decay.
    filtered_ = out * (1.0f - damping_) + filtered_ * damping_;
    line_.writeAndAdvance(input + filtered_ * feedback_);
    return out;
  }

 private:
  DelayLine line_;
  float feedback_;
  float damping_;
  float filtered_ = 0.0f;
};

class Allpass {
 public:
  explicit Allpass(std::size_t length) : line_(length) {}
  float process(float input) {
    const float delayed = line_.read();
    line_.writeAndAdvance(input + delayed * 0.5f);
    // An impulse of 1 comes out as -1 at once, then as 1, 0.5, 0.25 and so on, one line length
    // apart.
    return delayed - input;
  }

 private:
  DelayLine line_;
};

// A mono bank of combs makes the tail; each side then diffuses it through
// its own pair of allpasses, slightly different lengths, for width.
class StereoReverb {
 public:
  explicit StereoReverb(const ReverbSettings& settings)
      : combs_{DampedComb(1116, settings.feedback, settings.damping), DampedComb(1277, settings.feedback, settings.damping),
               DampedComb(1422, settings.feedback, settings.damping), DampedComb(1557, settings.feedback, settings.damping)},
        left_{Allpass(556), Allpass(441)},
        right_{Allpass(579), Allpass(464)} {}

  void process(float input, float& outLeft, float& outRight) {
    float sum = 0.0f;
    for (DampedComb& comb : combs_) sum += comb.process(input);
    outLeft = left_[1].process(left_[0].process(sum));
    outRight = right_[1].process(right_[0].process(sum));
  }

 private:
  std::array<DampedComb, 4> combs_;
  std::array<Allpass, 2> left_;
  std::array<Allpass, 2> right_;
};

// A mono send serves both sides, since channel 1 is brought back to channel 0.
float sendSample(const Track& send, std::size_t frame, int channel) {
  return send.at(frame, std::min(channel, send.channels() - 1));
}

// Runs `step(frame, writeOutput)` over the frames, first over the loop's end
// without writing when the output wraps.
template <typename Step>
void runOverTrack(const Track& out, Step&& step) {
  const std::size_t frames = out.frames();
  if (out.wraps()) {
    // A loop shorter than the priming time is run through once in full. A 30-second loop is
    // stepped silently from second 24 to 30, then written from 0 to 30 with the state carried
    // over.
    const std::size_t prime = std::min(frames, secondsToFrames(kLoopPrimeSeconds));
    for (std::size_t i = frames - prime; i < frames; ++i) step(i, false);
  }
  for (std::size_t i = 0; i < frames; ++i) step(i, true);
}

}  // namespace

void addReverb(const Track& send, Track& out, const ReverbSettings& settings) {
  // The step reads the send at the output's frame numbers and at() checks no bounds, so a shorter
  // send leaves the output untouched. Extra frames in a longer send are ignored.
  if (send.frames() < out.frames()) return;
  StereoReverb reverb(settings);
  // Each comb adds the input once per pass; this keeps the wet level near
  // the dry level for wet = 1.
  const auto inputGain = static_cast<float>(0.05);
  const auto wet = static_cast<float>(settings.wet);
  runOverTrack(out, [&](std::size_t frame, bool write) {
    float input = 0.0f;
    for (int c = 0; c < send.channels(); ++c) input += send.at(frame, c);
    input *= inputGain / static_cast<float>(send.channels());
    float l = 0.0f;
    float r = 0.0f;
    reverb.process(input, l, r);
    // This return has to come after reverb.process(), because the silent pass exists only to fill
    // the combs and allpasses.
    if (!write) return;
    if (out.channels() == 2) {
      out.at(frame, 0) += wet * l;
      out.at(frame, 1) += wet * r;
    } else {
      out.at(frame, 0) += wet * 0.5f * (l + r);
    }
  });
}

void addEcho(const Track& send, Track& out, const EchoSettings& settings) {
  if (send.frames() < out.frames()) return;
  const std::size_t delay = std::max<std::size_t>(secondsToFrames(settings.delaySeconds), 1);
  DelayLine left(delay);
  DelayLine right(delay);
  const auto feedback = static_cast<float>(settings.feedback);
  const auto wet = static_cast<float>(settings.wet);
  // The filters sit in the feedback path only, so the first repeat keeps its full brightness and
  // each later one is duller.
  OnePole darkenLeft;
  OnePole darkenRight;
  darkenLeft.setCutoff(4500.0);
  darkenRight.setCutoff(4500.0);
  runOverTrack(out, [&](std::size_t frame, bool write) {
    const float inL = sendSample(send, frame, 0);
    const float inR = sendSample(send, frame, 1);
    const float l = left.read();
    const float r = right.read();
    // With a delay of 0.25 s and feedback 0.35, a hit sounds left at 0.25 s, right at 0.5 s at
    // 0.35 of that level, and left again at 0.75 s at about 0.12, before the filters' loss.
    if (settings.pingPong) {
      // Feed the mono input into the left line only; each repeat then crosses sides.
      left.writeAndAdvance(0.5f * (inL + inR) + feedback * static_cast<float>(darkenLeft.lowpass(r)));
      right.writeAndAdvance(feedback * static_cast<float>(darkenRight.lowpass(l)));
    } else {
      left.writeAndAdvance(inL + feedback * static_cast<float>(darkenLeft.lowpass(l)));
      right.writeAndAdvance(inR + feedback * static_cast<float>(darkenRight.lowpass(r)));
    }
    if (!write) return;
    if (out.channels() == 2) {
      out.at(frame, 0) += wet * l;
      out.at(frame, 1) += wet * r;
    } else {
      out.at(frame, 0) += wet * 0.5f * (l + r);
    }
  });
}

}  // namespace content::synth
