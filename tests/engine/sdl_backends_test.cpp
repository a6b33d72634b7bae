// The real audio and haptics backends over SDL. The audio runs on SDL's
// "disk" driver, which mixes in real time into a file we can read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/audio/clip_file.h"
#include "engine/audio/mapped_samples.h"
#include "engine/backend/sdl/pcm_mixer.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_mixer_channels.h"
#include "engine/backend/sdl/sdl_haptics.h"
#include "engine/backend/sdl/partial_present.h"
#include "engine/backend/sdl/present_watchdog.h"
#include "engine/core/log.h"
#include "tests/kit/temp_folder.h"
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Builds a sine of the given length and pitch with a peak of 9000. That is well above the 4000 the
// tests take as audible, which leaves room for losses when the device format needs a conversion.
eng::AudioClipPtr tone(const char* name, double seconds, double hz = 440) {
  auto clip = std::make_shared<eng::AudioClip>();
  clip->name = name;
  const auto n = static_cast<std::size_t>(seconds * eng::AudioClip::kSampleRate);
  clip->samples.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    clip->samples[i] = static_cast<std::int16_t>(
        9000 * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / eng::AudioClip::kSampleRate));
  return clip;
}

// The mix SDL wrote, as signed 16-bit samples (the device format we ask for).
std::vector<std::int16_t> readMix(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two bytes make a sample, so an odd last byte is dropped. A file that can't be opened gives an
  // empty result and no error.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Largest distance from zero. Widening to int first keeps -32768 in range, since its absolute
// value does not fit in 16 bits. An empty mix gives 0, the same as silence, so a test for silence
// must check the size as well.
int peak(const std::vector<std::int16_t>& samples) {
  int p = 0;
  for (std::int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

// Each case runs on both mixers: the desktop's own and SDL_mixer's (the browser's).
struct MixerKind {
  const char* name;
  eng::sdl::OpenMixer open;
};
const MixerKind kMixers[] = {
    {"Own", [](int f, std::uint16_t fmt, int c, int frames, std::string& e) -> std::unique_ptr<eng::sdl::Mixer> {
       return eng::sdl::PcmMixer::open(f, fmt, c, frames, e);
     }},
    {"SdlMixer", [](int f, std::uint16_t fmt, int c, int frames, std::string& e) -> std::unique_ptr<eng::sdl::Mixer> {
       return eng::sdl::SdlMixerChannels::open(f, fmt, c, frames, e);
     }},
};

void PrintTo(const MixerKind& kind, std::ostream* os) { *os << kind.name; }

class DiskAudio : public ::testing::TestWithParam<MixerKind> {
 protected:
  void SetUp() override {
    mixFile = dir.path() / "mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", mixFile.c_str(), 1);
    log.setSink(nullptr);
    audio = open();
    ASSERT_NE(audio, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
  }
  std::unique_ptr<eng::AudioOutput> open() { return eng::sdl::openSdlAudio(log, GetParam().open); }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
  // Closes the device so the file holds the whole mix.
  std::vector<std::int16_t> closeAndRead() {
    audio.reset();
    return readMix(mixFile);
  }

  kit::TempFolder dir{"swingmeter-audio"};
  std::filesystem::path mixFile;
  eng::Log log;
  // Declared last and so destroyed first, while the log and the folder holding its file still
  // exist.
  std::unique_ptr<eng::AudioOutput> audio;
};

TEST_P(DiskAudio, AVoiceTracksItsPositionThroughMutingAndRestartsFromTheBeginning) {
  const auto clip = tone("Tone", 2.0);
  const auto voice = audio->createVoice();
  audio->play(voice, clip, false);
  std::this_thread::sleep_for(300ms);
  const double before = audio->position(voice);
  EXPECT_TRUE(audio->isPlaying(voice));
  EXPECT_GT(before, 0.1);

  audio->setVolume(voice, 0);
  std::this_thread::sleep_for(300ms);
  const double muted = audio->position(voice);
  EXPECT_TRUE(audio->isPlaying(voice)) << "muting must never stop a voice";
  EXPECT_GT(muted, before + 0.1);

  audio->setVolume(voice, 1);
  audio->play(voice, clip, false);
  EXPECT_LT(audio->position(voice), 0.06);
}

// Paused (the game covered), a voice stands where it was, still playing,
// the device mixes silence, and resumed it goes on from there, not from
// where the pause's time would have taken it.
TEST_P(DiskAudio, APausedVoiceStandsWhereItWasAndGoesOnFromThere) {
  const auto clip = tone("Tone", 5.0);
  const auto voice = audio->createVoice();
  audio->play(voice, clip, false);
  std::this_thread::sleep_for(300ms);
  audio->setPaused(true);
  const double at = audio->position(voice);
  EXPECT_GT(at, 0.1);
  std::this_thread::sleep_for(1000ms);
  EXPECT_TRUE(audio->isPlaying(voice)) << "paused, not stopped";
  EXPECT_EQ(audio->position(voice), at);
  const auto started = audio->createVoice();
  audio->play(started, clip, false);  // started while paused: it waits at its start
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(audio->position(started), 0.0);
  audio->setPaused(false);
  std::this_thread::sleep_for(100ms);
  const double after = audio->position(voice);
  EXPECT_GT(after, at);
  EXPECT_LT(after, at + 0.8) << "the second of the pause was not counted";
}

TEST_P(DiskAudio, ALoopWrapsAndAOneShotEnds) {
  const auto shortClip = tone("Short", 0.1);
  const auto loop = audio->createVoice();
  const auto once = audio->createVoice();
  EXPECT_NE(loop, once);
  audio->play(loop, shortClip, true);
  audio->play(once, shortClip, false);
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(audio->isPlaying(loop));
  EXPECT_LE(audio->position(loop), 0.1);
  EXPECT_FALSE(audio->isPlaying(once));
  audio->stop(loop);
  EXPECT_FALSE(audio->isPlaying(loop));
}

// The mixer starts with 16 channels; voices past them get channels of their own.
TEST_P(DiskAudio, EveryVoicePlaysPastTheMixersFirstChannels) {
  const auto clip = tone("Tone", 0.5);
  std::vector<eng::AudioOutput::Voice> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(audio->createVoice());
  for (const auto voice : voices) audio->play(voice, clip, false);
  for (const auto voice : voices) EXPECT_TRUE(audio->isPlaying(voice)) << "voice " << voice;
  for (const auto& line : log.lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST_P(DiskAudio, AnAudibleVoiceReachesTheDeviceAndAMutedOneLeavesItSilent) {
  const auto clip = tone("Tone", 0.5);
  const auto voice = audio->createVoice();
  audio->setVolume(voice, 0);
  audio->play(voice, clip, true);
  std::this_thread::sleep_for(250ms);
  const auto muted = closeAndRead();
  ASSERT_GT(muted.size(), 4000u);
  EXPECT_EQ(peak(muted), 0);

  std::filesystem::remove(mixFile);
  audio = open();
  ASSERT_NE(audio, nullptr);
  const auto loud = audio->createVoice();
  audio->play(loud, clip, false);
  std::this_thread::sleep_for(250ms);
  EXPECT_GT(peak(closeAndRead()), 4000);
}

TEST_P(DiskAudio, AClipPlaysManyTimesFromOneConvertedCopy) {
  // Conversion happens once per clip; replaying must not fail or pile up.
  const auto clip = tone("Click", 0.05, 2000);
  const auto voice = audio->createVoice();
  for (int i = 0; i < 200; ++i) audio->play(voice, clip, false);
  EXPECT_TRUE(audio->isPlaying(voice));
  for (const auto& line : log.lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

// A voice alone reaches the device at its own level through the master bus,
// which mixes it half down and makes it up again: its samples come out
// exact but for the lowest bit.
bool withinTheBusRounding(std::int16_t played, std::int16_t heard) { return std::abs(played - heard) <= 1; }

TEST_P(DiskAudio, AClipInTheDeviceFormatReachesItSampleForSample) {
  // A stereo clip at the device's rate (as the music is) plays from its own
  // samples, not a converted copy; the device must still get it exactly.
  auto stereo = std::make_shared<eng::AudioClip>();
  stereo->name = "Stereo";
  stereo->channels = 2;
  for (int i = 0; i < 4410; ++i) {
    stereo->samples.push_back(static_cast<std::int16_t>(1000 + (i % 200) * 37));   // left: a ramp
    stereo->samples.push_back(static_cast<std::int16_t>(-3000 - (i % 150) * 11));  // right: another
  }
  audio->play(audio->createVoice(), stereo, false);
  std::this_thread::sleep_for(250ms);
  const auto mix = closeAndRead();
  const auto heard = std::find_if(mix.begin(), mix.end(), [](std::int16_t s) { return s != 0; });
  ASSERT_GT(mix.end() - heard, static_cast<std::ptrdiff_t>(stereo->samples.size()));
  EXPECT_EQ((heard - mix.begin()) % 2, 0) << "the left channel comes first";
  EXPECT_TRUE(std::equal(stereo->samples.begin(), stereo->samples.end(), heard, withinTheBusRounding));
  EXPECT_EQ(heard[static_cast<std::ptrdiff_t>(stereo->samples.size())], 0) << "and it ends there";
}

namespace {

// A clip left in its file, as the game's baked clips are (without their
// synthesised stand-in: these files are sound).
class FileSource final : public eng::ClipSource {
 public:
  // Takes the header already read from the file, so the length and the place of the samples are
  // known without loading them.
  FileSource(std::filesystem::path path, eng::ClipFileHeader header) : path_(std::move(path)), header_(header) {}
  std::size_t sampleCount() const override { return header_.sampleCount; }
  // Reads all samples into a new clip on each call and counts the calls, so a test can tell
  // whether the output keeps what it got or comes back for more.
  eng::AudioClipPtr held() override {
    ++reads;
    auto clip = std::make_shared<eng::AudioClip>();
    clip->channels = header_.channels;
    clip->samples = *eng::readClipSamples(path_, header_);
    return clip;
  }
  // Counts the calls and also keeps the mapping, so that a test can look at its resident pages
  // while the output plays from it. If the file can't be mapped, the result is the earlier
  // mapping, or null if there was none.
  std::shared_ptr<eng::MappedSamples> mapped() override {
    ++maps;
    eng::Result<std::shared_ptr<eng::MappedSamples>> m = eng::MappedSamples::open(path_, header_.dataOffset, header_.sampleCount);
    if (m) mapping = *m;
    return mapping;
  }
  int reads = 0, maps = 0;
  std::shared_ptr<eng::MappedSamples> mapping;

 private:
  std::filesystem::path path_;
  eng::ClipFileHeader header_;
};

// Writes the clip to path, reads its header back and returns a clip that has the same name,
// channels and rate but no samples, just a source to fetch them from. The source is handed out as
// well, for its counters. The checks are EXPECT because ASSERT can't be used in a function that
// returns a value.
eng::AudioClipPtr leftInItsFile(const eng::AudioClip& clip, const std::filesystem::path& path,
                                std::shared_ptr<FileSource>& source) {
  std::string error;
  EXPECT_TRUE(eng::writeClipFile(clip, path, error)) << error;
  eng::Result<eng::ClipFileHeader> header = eng::readClipHeader(path);
  EXPECT_TRUE(header) << header.error().text();
  source = std::make_shared<FileSource>(path, *header);
  auto stored = std::make_shared<eng::AudioClip>();
  stored->name = clip.name;
  stored->channels = clip.channels;
  stored->sampleRate = clip.sampleRate;
  stored->source = source;
  return stored;
}

}  // namespace

// The music's way: a stereo clip at the device's rate, left in its file,
// plays from the file's pages exactly, and they are given back once it ends.
TEST_P(DiskAudio, AClipInItsFileInTheDeviceFormatPlaysFromItsPagesSampleForSample) {
  eng::AudioClip stereo;
  stereo.name = "Stereo";
  stereo.channels = 2;
  for (int i = 0; i < 4410; ++i) {
    stereo.samples.push_back(static_cast<std::int16_t>(1000 + (i % 200) * 37));
    stereo.samples.push_back(static_cast<std::int16_t>(-3000 - (i % 150) * 11));
  }
  std::shared_ptr<FileSource> source;
  const eng::AudioClipPtr clip = leftInItsFile(stereo, dir.path() / "Stereo.wav", source);
  EXPECT_DOUBLE_EQ(clip->seconds(), stereo.seconds());
  const auto voice = audio->createVoice();
  audio->play(voice, clip, false);
  ASSERT_NE(source->mapping, nullptr);
  EXPECT_EQ(source->reads, 0) << "played from the file, never read whole";
  EXPECT_GT(source->mapping->residentPages(), 0u) << "its start is brought in before it plays";
  std::this_thread::sleep_for(250ms);
  audio->advance(0);
  EXPECT_FALSE(audio->isPlaying(voice));
  EXPECT_EQ(source->mapping->residentPages(), 0u) << "played out: every page given back";
  const auto mix = closeAndRead();
  const auto heard = std::find_if(mix.begin(), mix.end(), [](std::int16_t s) { return s != 0; });
  ASSERT_GT(mix.end() - heard, static_cast<std::ptrdiff_t>(stereo.samples.size()));
  EXPECT_EQ((heard - mix.begin()) % 2, 0) << "the left channel comes first";
  EXPECT_TRUE(std::equal(stereo.samples.begin(), stereo.samples.end(), heard, withinTheBusRounding));
  EXPECT_EQ(heard[static_cast<std::ptrdiff_t>(stereo.samples.size())], 0) << "and it ends there";
}

// A cue's way: a mono clip is read from its file once, when first played,
// and converted; replays use the converted copy.
TEST_P(DiskAudio, AMonoClipInItsFileIsReadOnceWhenFirstPlayed) {
  std::shared_ptr<FileSource> source;
  const eng::AudioClipPtr clip = leftInItsFile(*tone("Click", 0.05, 2000), dir.path() / "Click.wav", source);
  EXPECT_EQ(source->reads, 0);
  const auto voice = audio->createVoice();
  for (int i = 0; i < 3; ++i) audio->play(voice, clip, false);
  EXPECT_EQ(source->reads, 1);
  EXPECT_EQ(source->maps, 0) << "a clip the device converts is not mapped";
  std::this_thread::sleep_for(150ms);
  EXPECT_GT(peak(closeAndRead()), 4000);
}

INSTANTIATE_TEST_SUITE_P(Mixers, DiskAudio, ::testing::ValuesIn(kMixers),
                         [](const ::testing::TestParamInfo<MixerKind>& kind) { return std::string(kind.param.name); });

// The desktop's mixer sums voices as SDL_mixer does, sample for sample: at
// their volumes, a loop wrapping, one ending, and loud enough together to
// clip. Started while paused, every voice begins at the same buffer.
TEST(DiskAudioMixers, TheGamesOwnMixerSoundsAsSdlMixerDoes) {
  kit::TempFolder dir("swingmeter-mixers");
  std::vector<std::vector<std::int16_t>> heard;
  for (const MixerKind& kind : kMixers) {
    const std::filesystem::path file = dir.path() / (std::string(kind.name) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    eng::Log log;
    log.setSink(nullptr);
    std::unique_ptr<eng::AudioOutput> audio = eng::sdl::openSdlAudio(log, kind.open);
    ASSERT_NE(audio, nullptr) << kind.name;
    audio->setPaused(true);
    const auto a = audio->createVoice(), b = audio->createVoice(), c = audio->createVoice();
    audio->setVolume(b, 0.6f);
    audio->play(a, tone("Long", 0.4, 440), false);
    audio->play(b, tone("Loop", 0.03, 1500), true);
    audio->play(c, tone("Short", 0.1, 300), false);
    audio->setPaused(false);
    std::this_thread::sleep_for(500ms);
    audio.reset();
    unsetenv("SDL_AUDIODRIVER");
    std::vector<std::int16_t> mix = readMix(file);
    const auto start = std::find_if(mix.begin(), mix.end(), [](std::int16_t s) { return s != 0; });
    heard.emplace_back(start, mix.end());
    ASSERT_GT(heard.back().size(), 30000u) << kind.name << ": 0.35 s of stereo at least";
    EXPECT_GT(peak(heard.back()), 20000) << kind.name << ": the voices together reach the limiter";
  }
  const std::size_t n = std::min(heard[0].size(), heard[1].size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < n; ++i) differ += heard[0][i] != heard[1][i];
  EXPECT_EQ(differ, 0u) << "of " << n << " samples";
}

TEST(NoAudioDevice, OpeningFailsWithOneLineAndNoOutput) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  eng::Log log;
  log.setSink(nullptr);
  EXPECT_EQ(eng::sdl::openSdlAudio(log), nullptr);
  // The second attempt must fail as quietly as the first did loudly: one line in total is expected
  // below.
  EXPECT_EQ(eng::sdl::openSdlAudio(log), nullptr);
  // Cleared before the ASSERT, which would leave the test early and let the bad driver name reach
  // later tests.
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("silently"), std::string::npos) << log.lines()[0].text;
}

TEST(Rumble, TheFourPresetsFeelDifferent) {
  using eng::HapticPreset;
  // A set drops equal entries, so four entries at the end mean that no two presets share both
  // motor strengths and the duration.
  std::set<std::tuple<int, int, unsigned>> patterns;
  for (HapticPreset p : {HapticPreset::Selection, HapticPreset::LightImpact, HapticPreset::RigidImpact,
                         HapticPreset::MediumImpact}) {
    const auto r = eng::sdl::rumbleFor(p);
    EXPECT_GT(r.milliseconds, 0u);
    // One motor may rest, but at least one has to turn or the preset would not be felt.
    EXPECT_GT(std::max(r.lowMotor, r.highMotor), 0);
    patterns.insert({r.lowMotor, r.highMotor, r.milliseconds});
  }
  EXPECT_EQ(patterns.size(), 4u);
  // A selection tick is the lightest and shortest; a medium impact the longest.
  const auto sel = eng::sdl::rumbleFor(HapticPreset::Selection);
  const auto med = eng::sdl::rumbleFor(HapticPreset::MediumImpact);
  EXPECT_LT(sel.milliseconds, eng::sdl::rumbleFor(HapticPreset::LightImpact).milliseconds);
  EXPECT_GT(med.milliseconds, eng::sdl::rumbleFor(HapticPreset::RigidImpact).milliseconds);
}

TEST(Rumble, WithoutAControllerPresetsPlayNothingAndNothingFails) {
  eng::Log log;
  log.setSink(nullptr);
  auto haptics = eng::sdl::openSdlHaptics(log);
  ASSERT_NE(haptics, nullptr);
  // The general interface doesn't tell whether a device is present, so the test goes to the SDL
  // class for that.
  auto* sdl = dynamic_cast<eng::sdl::SdlHaptics*>(haptics.get());
  ASSERT_NE(sdl, nullptr);
  // With a device connected the presets would really play, and the case tested here would not
  // arise.
  if (sdl->hasDevice()) GTEST_SKIP() << "a rumble device is connected to this machine";
  haptics->play(eng::HapticPreset::MediumImpact);
  haptics->play(eng::HapticPreset::Selection);
  for (const auto& line : log.lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

}  // namespace

// A present stuck for good on a window that is gone ends the process with
// the save flushed and status 0; one that is only slow, with the window
// still there, is waited for. (The stuck present is a test thread that
// never disarms; the child process stands for the game.)
// A stuck present after a run of quick ones (a frame loop at 60 fps, whose
// presents do not each wake the watching thread) is caught the same.
TEST(PresentWatchdog, AStuckPresentOnAGoneWindowSavesAndEndsTheProcess) {
  struct Case {
    bool windowGone;
    int quickPresentsBefore;
    bool ends;
  };
  for (const Case c : {Case{true, 0, true}, Case{false, 0, false}, Case{true, 90, true}}) {
    SCOPED_TRACE(std::string(c.windowGone ? "window gone" : "window still there") + ", " +
                 std::to_string(c.quickPresentsBefore) + " quick presents before");
    kit::TempFolder dir;
    const std::filesystem::path saved = dir.path() / "saved";
    const pid_t child = fork();
    if (child == 0) {
      eng::sdl::PresentWatchdog watchdog([gone = c.windowGone] { return gone; },
                                         [&saved] { std::ofstream(saved) << "flushed"; });
      for (int i = 0; i < c.quickPresentsBefore; ++i) {
        watchdog.arm();
        watchdog.disarm();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
      watchdog.arm();
      std::this_thread::sleep_for(eng::sdl::PresentWatchdog::kStuckAfter + std::chrono::milliseconds(1500));
      _exit(3);  // the present came back: the watchdog let it be
    }
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.ends ? 0 : 3);
    EXPECT_EQ(std::filesystem::exists(saved), c.ends);
  }
}

// The copies a partial present makes: rectangles near each other go out as
// one, far apart ones stay apart, and every pixel asked for is copied.
TEST(PartialPresent, JoinsCopiesOnlyWhereTheAddedPixelsCostLessThanACopy) {
  using Rect = eng::sdl::PartialPresent::Rect;
  struct Case {
    const char* what;
    std::vector<Rect> rects;
    std::size_t copies;
  };
  constexpr long long kCost = 10000;
  const Case cases[] = {
      {"nothing", {}, 0},
      {"empty ones are dropped", {{5, 5, 5, 20}, {0, 0, 10, 10}}, 1},
      {"two sparkles side by side", {{0, 0, 40, 40}, {60, 0, 100, 40}}, 1},
      {"overlapping", {{0, 0, 50, 50}, {25, 25, 75, 75}}, 1},
      {"opposite corners of a window", {{0, 0, 40, 40}, {478, 881, 518, 921}}, 2},
      {"a pair near and one far", {{0, 0, 40, 40}, {50, 0, 90, 40}, {400, 800, 440, 840}}, 2},
      {"a row of small ones", {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}, {60, 0, 70, 10}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Rect> copies = eng::sdl::PartialPresent::copiesFor(c.rects, kCost);
    EXPECT_EQ(copies.size(), c.copies);
    for (const Rect& r : c.rects) {
      if (r.empty()) continue;
      for (const auto& [x, y] : {std::pair{r.x0, r.y0}, std::pair{r.x1 - 1, r.y1 - 1}, std::pair{r.x0, r.y1 - 1}}) {
        const bool copied = std::any_of(copies.begin(), copies.end(), [&](const Rect& k) {
          return x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1;
        });
        EXPECT_TRUE(copied) << "pixel " << x << "," << y << " is not copied";
      }
    }
    for (const Rect& k : copies) EXPECT_FALSE(k.empty());
  }
}
