// The clip library on the clips the build bakes: they load exactly as the
// synthesiser makes them, and a missing or damaged file costs one log line
// and a synthesised clip, never the sound and never the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/clip_file.h"
#include "engine/audio/mapped_samples.h"
#include "content/audio/clip_library.h"
#include "content/audio/clip_synth.h"
#include "engine/core/log.h"
#include "tests/kit/game_harness.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<char>;

// `loaded` as a device hears it: a baked clip's samples are read from its file.
void expectSameClip(const eng::AudioClipPtr& fromLibrary, const eng::AudioClipPtr& made) {
  ASSERT_NE(fromLibrary, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_DOUBLE_EQ(fromLibrary->seconds(), made->seconds()) << fromLibrary->name << ": length";
  const eng::AudioClipPtr loaded = content::heldClip(fromLibrary);
  EXPECT_EQ(loaded->name, made->name);
  EXPECT_EQ(loaded->sampleRate, made->sampleRate);
  EXPECT_EQ(loaded->channels, made->channels);
  EXPECT_TRUE(loaded->samples == made->samples) << loaded->name << ": samples differ";
}

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

eng::Log quietLog() {
  eng::Log log;
  log.setSink(nullptr);
  return log;
}

}  // namespace

TEST(ClipLibrary, BakedClipsAreTheSynthesisedOnesBitForBit) {
  eng::Log log = quietLog();
  content::ClipLibrary library(log, content::ClipLibrary::bakedFolder());
  for (const std::string& name : content::clipNames()) {
    SCOPED_TRACE(name);
    expectSameClip(library.get(name), content::synthesizeClip(name));
  }
  EXPECT_EQ(library.get("NoSuchClip"), nullptr);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST(ClipFile, KeepsOddLengthsAndFullScaleExactly) {
  kit::TempFolder dir;
  eng::AudioClip clip;
  clip.name = "Edge";
  clip.sampleRate = 22050;
  clip.channels = 2;
  // Ten values: five stereo frames, and not a whole number of 64-bit words.
  clip.samples = {-32768, 32767, 0, -1, 1, 12345, -12345, 256, -256, 7};

  std::string error;
  ASSERT_TRUE(eng::writeClipFile(clip, dir.path() / "Edge.wav", error)) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "Edge.wav.part"));
  const eng::AudioClipPtr back = eng::readClipFile(dir.path() / "Edge.wav", "Edge", error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->sampleRate, 22050);
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->samples, clip.samples);
}

// The baked clips are plain WAV files: another program (here SDL's own WAV
// reader) gets the same sound out of them.
TEST(ClipFile, BakedClipsAreWavFilesOtherProgramsRead) {
  for (const std::string name : {"ButtonClick", "GameMusic"}) {
    SCOPED_TRACE(name);
    const eng::AudioClipPtr synthesised = content::synthesizeClip(name);
    ASSERT_NE(synthesised, nullptr);
    const fs::path path = content::ClipLibrary::bakedFolder() / (name + std::string(eng::kClipFileExtension));
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(path.string().c_str(), &format, &buffer, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(format.freq, synthesised->sampleRate);
    EXPECT_EQ(format.channels, synthesised->channels);
    EXPECT_EQ(format.format, AUDIO_S16LSB);
    std::vector<std::int16_t> samples(length / sizeof(std::int16_t));
    std::memcpy(samples.data(), buffer, samples.size() * sizeof(std::int16_t));
    SDL_FreeWAV(buffer);
    EXPECT_TRUE(samples == synthesised->samples);
  }
}

TEST(ClipFile, ChecksumHearsEveryWordAndTheLength) {
  const std::vector<std::int16_t> base{1, 2, 3, 4, 5, 6, 7};
  const std::uint64_t sum = eng::clipChecksum(base);
  for (std::size_t i = 0; i < base.size(); ++i) {
    std::vector<std::int16_t> changed = base;
    changed[i] ^= 0x4000;
    EXPECT_NE(eng::clipChecksum(changed), sum) << "sample " << i;
  }
  std::vector<std::int16_t> longer = base;
  longer.push_back(0);  // the same words once zero-padded: only the length tells them apart
  EXPECT_NE(eng::clipChecksum(longer), sum);
}

namespace {

// Each damage to ButtonClick's file: the library logs one line naming the
// file and why, and plays the synthesised click instead.
struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;  // empty: the file is gone
  const char* reason;  // part of the log line
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

// Works on a copy of the baked folder.
class DamagedClip : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(content::ClipLibrary::bakedFolder()))
        << content::ClipLibrary::bakedFolder() << ": the build bakes the clips before the tests";
    fs::copy(content::ClipLibrary::bakedFolder(), dir_.path(), fs::copy_options::recursive);
  }

  kit::TempFolder dir_;
  eng::Log log_ = quietLog();
};

}  // namespace

TEST_P(DamagedClip, IsLoggedOnceAndSynthesisedInstead) {
  const Damage& damage = GetParam();
  const fs::path path = dir_.path() / "ButtonClick.wav";
  if (damage.apply) {
    Bytes bytes = readBytes(path);
    ASSERT_GT(bytes.size(), eng::kClipHeaderBytes);
    damage.apply(bytes);
    writeBytes(path, bytes);
  } else {
    fs::remove(path);
  }

  content::ClipLibrary library(log_, dir_.path());
  expectSameClip(library.get("ButtonClick"), content::synthesizeClip("ButtonClick"));
  expectSameClip(library.get("ButtonClick"), content::synthesizeClip("ButtonClick"));
  ASSERT_EQ(log_.lines().size(), 1u);
  const eng::LogLine& line = log_.lines().front();
  EXPECT_EQ(line.level, eng::LogLevel::Error);
  EXPECT_NE(line.text.find(path.string()), std::string::npos) << line.text;
  EXPECT_NE(line.text.find(damage.reason), std::string::npos) << line.text;
  // The rest still come from their files.
  expectSameClip(library.get("MeterStop"), content::synthesizeClip("MeterStop"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedClip,
    ::testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }, "truncated"},
        Damage{"CutInTheHeader", [](Bytes& b) { b.erase(b.begin() + 20, b.end()); }, "truncated"},
        Damage{"CutInTheSamples", [](Bytes& b) { b.erase(b.end() - 7, b.end()); }, "truncated"},
        Damage{"TrailingBytes", [](Bytes& b) { b.insert(b.end(), 6, '\0'); }, "wrong size"},
        Damage{"NotWave", [](Bytes& b) { b[8] = 'X'; }, "not a WAV file"},
        Damage{"NewerVersion", [](Bytes& b) { b[44] = 2; }, "version 2"},
        Damage{"ThreeChannels", [](Bytes& b) { b[22] = 3; }, "3 channels"},
        Damage{"ZeroRate", [](Bytes& b) { std::fill(b.begin() + 24, b.begin() + 28, '\0'); }, "sample rate 0"},
        Damage{"HugeCount", [](Bytes& b) { std::fill(b.begin() + 64, b.begin() + 68, '\xff'); }, "truncated"},
        Damage{"FloatSamples", [](Bytes& b) { b[20] = 3; }, "16-bit PCM"},
        Damage{"ChecksumChunkRenamed", [](Bytes& b) { b[36] = 'X'; }, "no checksum"},
        Damage{"FlippedFirstSample", [](Bytes& b) { b[eng::kClipHeaderBytes] ^= 0x10; }, "checksum"},
        Damage{"FlippedLastSample", [](Bytes& b) { b.back() ^= 0x01; }, "checksum"},
        Damage{"FlippedChecksum", [](Bytes& b) { b[52] ^= 0x01; }, "checksum"},
        Damage{"Missing", nullptr, "No such file"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

TEST(ClipLibrary, MissingFolderSynthesisesEveryClipAfterOneLine) {
  kit::TempFolder dir;
  const fs::path folder = dir.path() / "no-clips-here";
  eng::Log log = quietLog();
  content::ClipLibrary library(log, folder);
  for (const std::string& name : content::clipNames()) {
    const eng::AudioClipPtr clip = library.get(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_FALSE(clip->samples.empty()) << name;
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines().front().level, eng::LogLevel::Error);
  EXPECT_NE(log.lines().front().text.find(folder.string()), std::string::npos) << log.lines().front().text;
}

// Start-up reads headers only: a silent run knows each clip's length and
// holds no sample; damage in the samples is found, logged and mended the
// first time a device asks for them.
TEST(ClipLibrary, StartUpReadsNoSamplesAndDamageIsFoundWhenFirstHeard) {
  kit::TempFolder dir;
  fs::copy(content::ClipLibrary::bakedFolder(), dir.path(), fs::copy_options::recursive);
  const fs::path music = dir.path() / "GameMusic.wav";
  Bytes bytes = readBytes(music);
  bytes.back() ^= 0x01;
  writeBytes(music, bytes);

  eng::Log log = quietLog();
  content::ClipLibrary library(log, dir.path());
  for (const std::string& name : content::clipNames()) {
    const eng::AudioClipPtr clip = library.get(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_TRUE(clip->samples.empty()) << name << ": read at start";
    EXPECT_GT(clip->seconds(), 0.0) << name;
  }
  EXPECT_EQ(log.lineCount(), 0u) << log.lines().front().text;

  const eng::AudioClipPtr clip = library.get("GameMusic");
  EXPECT_EQ(clip->source->mapped(), nullptr) << "damaged samples are never played from the file";
  ASSERT_EQ(log.lineCount(), 1u);
  EXPECT_NE(log.lines().front().text.find(music.string()), std::string::npos) << log.lines().front().text;
  EXPECT_NE(log.lines().front().text.find("checksum"), std::string::npos) << log.lines().front().text;
  expectSameClip(clip, content::synthesizeClip("GameMusic"));
  EXPECT_EQ(log.lineCount(), 1u) << "refused once, synthesised once";
}

// A sound device plays the music from the file's pages: they must hold the
// synthesised music exactly.
TEST(ClipLibrary, TheMusicFromItsFilesPagesIsTheSynthesisedMusic) {
  eng::Log log = quietLog();
  content::ClipLibrary library(log, content::ClipLibrary::bakedFolder());
  const eng::AudioClipPtr clip = library.get("GameMusic");
  ASSERT_NE(clip, nullptr);
  ASSERT_NE(clip->source, nullptr);
  const std::shared_ptr<eng::MappedSamples> mapped = clip->source->mapped();
  ASSERT_NE(mapped, nullptr);
  const eng::AudioClipPtr made = content::synthesizeClip("GameMusic");
  const auto samples = mapped->samples();
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), made->samples.begin(), made->samples.end()));
  EXPECT_EQ(log.lineCount(), 0u);
}
