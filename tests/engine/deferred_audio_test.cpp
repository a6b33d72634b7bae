// The audio device that opens on a thread of its own: until it is there the
// game's voices are kept silently; when it opens they move to it with their
// volume, the music and a cue just started play on, and the opening's log
// lines reach the game's log on the game's thread.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "engine/audio/deferred_audio.h"
#include "engine/backend/headless/recording_audio.h"

namespace {

eng::AudioClipPtr clip(const char* name, double seconds) {
  auto c = std::make_shared<eng::AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->channels = 1;
  c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0);
  return c;
}

struct Opening {
  std::promise<void> release;
  eng::RecordingAudio* device = nullptr;
  bool fails = false;
  eng::DeferredAudio::Opener opener() {
    return [this, gate = release.get_future().share()](eng::Log& log) -> std::unique_ptr<eng::AudioOutput> {
      gate.wait();
      log.error(fails ? "no sound card" : "sound card open");
      if (fails) return nullptr;
      auto d = std::make_unique<eng::RecordingAudio>();
      device = d.get();
      return d;
    };
  }
};

TEST(DeferredAudio, VoicesMoveToTheDeviceWhenItOpens) {
  eng::Log log;
  log.setSink(nullptr);
  Opening opening;
  eng::DeferredAudio audio(log, opening.opener());
  const auto music = audio.createVoice(), oldCue = audio.createVoice(), newCue = audio.createVoice();
  audio.setVolume(music, 0.5f);
  audio.play(music, clip("music", 3), true);
  audio.play(oldCue, clip("old", 2), false);
  for (int i = 0; i < 30; ++i) audio.advance(1.0 / 60);  // half a second, silently
  audio.play(newCue, clip("new", 2), false);
  audio.advance(1.0 / 60);
  EXPECT_TRUE(audio.isPlaying(music)) << "the stand-in keeps time while the device opens";
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_EQ(log.lineCount(), 0u);

  opening.release.set_value();
  audio.settle();
  ASSERT_TRUE(audio.hasDevice());
  ASSERT_NE(opening.device, nullptr);
  const auto& starts = opening.device->starts();
  ASSERT_EQ(starts.size(), 2u) << "the music and the cue just started, not the cue half over";
  EXPECT_EQ(starts[0].clip, "music");
  EXPECT_TRUE(starts[0].loop);
  EXPECT_EQ(starts[1].clip, "new");
  EXPECT_FLOAT_EQ(opening.device->volume(starts[0].voice), 0.5f);
  ASSERT_EQ(log.lineCount(), 1u);
  EXPECT_EQ(log.lines().back().text, "sound card open");

  // From now on everything goes to the device, under the same voices.
  audio.setVolume(music, 0);
  EXPECT_FLOAT_EQ(opening.device->volume(starts[0].voice), 0);
  const auto later = audio.createVoice();
  audio.play(later, clip("later", 1), false);
  EXPECT_EQ(opening.device->starts().back().clip, "later");
  EXPECT_TRUE(audio.isPlaying(later));
  audio.destroyVoice(later);
  EXPECT_FALSE(audio.isPlaying(later));
}

TEST(DeferredAudio, WithoutADeviceTheGameRunsSilentlyAndSaysWhy) {
  eng::Log log;
  log.setSink(nullptr);
  Opening opening;
  opening.fails = true;
  eng::DeferredAudio audio(log, opening.opener());
  const auto voice = audio.createVoice();
  audio.play(voice, clip("music", 1), true);
  opening.release.set_value();
  // The result is taken on a frame, on the game's thread.
  while (!audio.settled()) audio.advance(1.0 / 60);
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_TRUE(audio.isPlaying(voice));
  ASSERT_EQ(log.lineCount(), 1u);
  EXPECT_EQ(log.lines().back().text, "no sound card");
}

// Without threads (the browser) the opening runs on the game's thread, on a
// clock step: never on the first frames, which draw the first screen and
// keep its layers; then at once, with the music and a cue just started.
TEST(DeferredAudio, ADeferredOpeningWaitsOutTheFirstFrames) {
  eng::Log log;
  log.setSink(nullptr);
  eng::RecordingAudio* device = nullptr;
  int openings = 0;
  eng::DeferredAudio audio(
      log,
      [&](eng::Log&) -> std::unique_ptr<eng::AudioOutput> {
        ++openings;
        auto d = std::make_unique<eng::RecordingAudio>();
        device = d.get();
        return d;
      },
      std::launch::deferred);
  const auto music = audio.createVoice(), cue = audio.createVoice();
  audio.play(music, clip("music", 3), true);
  for (int step = 1; step <= eng::DeferredAudio::kStepsBeforeDeferredOpening; ++step) {
    if (step == eng::DeferredAudio::kStepsBeforeDeferredOpening) audio.play(cue, clip("tap", 1), false);
    audio.advance(1.0 / 60);
    EXPECT_EQ(openings, 0) << "opened on step " << step;
    EXPECT_FALSE(audio.hasDevice());
  }
  audio.advance(1.0 / 60);
  EXPECT_EQ(openings, 1);
  ASSERT_TRUE(audio.hasDevice());
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->starts().size(), 2u);
  EXPECT_EQ(device->starts()[0].clip, "music");
  EXPECT_EQ(device->starts()[1].clip, "tap");
  EXPECT_TRUE(audio.isPlaying(music));
}

TEST(DeferredAudio, QuittingBeforeTheDeviceOpensWaitsForTheOpening) {
  eng::Log log;
  log.setSink(nullptr);
  Opening opening;
  auto audio = std::make_unique<eng::DeferredAudio>(log, opening.opener());
  audio->play(audio->createVoice(), clip("music", 1), true);
  std::thread releaser([&] { opening.release.set_value(); });
  audio.reset();
  releaser.join();
  EXPECT_EQ(log.lineCount(), 1u);
}

}  // namespace

namespace {

// A device that logs as it plays, to the log it was opened with.
class TalkativeDevice final : public eng::AudioOutput {
 public:
  explicit TalkativeDevice(eng::Log& log) : log_(log) {}
  Voice createVoice() override { return 0; }
  void destroyVoice(Voice) override {}
  void play(Voice, eng::AudioClipPtr clip, bool) override { log_.error("cannot play " + clip->name); }
  void stop(Voice) override {}
  void setVolume(Voice, float) override {}
  bool isPlaying(Voice) const override { return false; }
  double position(Voice) const override { return 0; }

 private:
  eng::Log& log_;
};

}  // namespace

// The log a device was opened with lives as long as the device, and its
// lines reach the game's log after the opening too.
TEST(DeferredAudio, WhatTheDeviceLogsLaterReachesTheGamesLog) {
  eng::Log log;
  log.setSink(nullptr);
  eng::DeferredAudio audio(log, [](eng::Log& opening) { return std::make_unique<TalkativeDevice>(opening); });
  audio.settle();
  ASSERT_TRUE(audio.hasDevice());
  audio.play(audio.createVoice(), clip("music", 1), true);
  ASSERT_EQ(log.lineCount(), 1u);
  EXPECT_EQ(log.lines().back().text, "cannot play music");
}
