// Clips baked as Ogg Vorbis (the browser build's, encoded by oggenc from the
// baked WAVs): the library takes an .ogg in place of its WAV and knows the
// clip's format and exact length from the file's first and last pages,
// without decoding it; a damaged one costs one log line and the synthesised
// clip, as a damaged WAV does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "content/audio/clip_library.h"
#include "content/audio/clip_synth.h"
#include "engine/audio/clip_file.h"
#include "engine/audio/ogg_clip_file.h"
#include "engine/core/log.h"
#include "tests/kit/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A copy of the baked folder with `names` encoded as the browser build
// encodes them, their WAVs removed.
class EncodedClips : public ::testing::Test {
 protected:
  void encode(const std::vector<std::string>& names) {
    ASSERT_TRUE(fs::is_directory(content::ClipLibrary::bakedFolder()));
    fs::copy(content::ClipLibrary::bakedFolder(), dir_.path(), fs::copy_options::recursive);
    for (const std::string& name : names) {
      const fs::path wav = dir_.path() / (name + ".wav");
      const std::string command = "oggenc --quiet --quality 3 --output '" + ogg(name).string() + "' '" +
                                  wav.string() + "' 2>/dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0) << command << " (oggenc: Debian's vorbis-tools)";
      fs::remove(wav);
    }
  }
  fs::path ogg(const std::string& name) const { return dir_.path() / (name + std::string(eng::kOggClipExtension)); }

  kit::TempFolder dir_;
  eng::Log log_;
};

}  // namespace

TEST_F(EncodedClips, AreTakenInPlaceOfTheWavWithTheirExactLength) {
  log_.setSink(nullptr);
  encode({"ButtonClick", "GameMusic", "Voice1"});
  content::ClipLibrary library(log_, dir_.path());
  for (const std::string name : {"ButtonClick", "GameMusic", "Voice1"}) {
    SCOPED_TRACE(name);
    const eng::AudioClipPtr clip = library.get(name);
    const eng::AudioClipPtr made = content::synthesizeClip(name);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->source, nullptr);
    EXPECT_EQ(clip->source->encodedFile(), ogg(name));
    EXPECT_EQ(clip->sampleRate, made->sampleRate);
    EXPECT_EQ(clip->channels, made->channels);
    EXPECT_EQ(clip->sampleCount(), made->samples.size());
    // A device that decodes no Ogg still hears the clip.
    EXPECT_TRUE(content::heldClip(clip)->samples == made->samples);
  }
  // The clips left as WAV are read as ever.
  EXPECT_TRUE(library.get("MeterStop")->source->encodedFile().empty());
  EXPECT_TRUE(log_.lines().empty()) << log_.lines().front().text;
}

namespace {

struct OggDamage {
  const char* what;
  std::function<void(Bytes&)> apply;
  const char* reason;  // part of the log line
};

void PrintTo(const OggDamage& damage, std::ostream* out) { *out << damage.what; }

class DamagedOgg : public EncodedClips, public ::testing::WithParamInterface<OggDamage> {};

// The identification header's channel count: after the 28-byte page header
// with its one-entry segment table, "\x01vorbis" and the 4-byte version.
constexpr std::size_t kChannelsAt = 28 + 7 + 4;

}  // namespace

TEST_P(DamagedOgg, IsLoggedOnceAndSynthesisedInstead) {
  log_.setSink(nullptr);
  encode({"ButtonClick"});
  Bytes bytes = readBytes(ogg("ButtonClick"));
  ASSERT_GT(bytes.size(), 200u);
  GetParam().apply(bytes);
  writeBytes(ogg("ButtonClick"), bytes);

  content::ClipLibrary library(log_, dir_.path());
  const eng::AudioClipPtr clip = library.get("ButtonClick");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(!clip->source || clip->source->encodedFile().empty()) << "a damaged file is not played";
  EXPECT_TRUE(content::heldClip(clip)->samples == content::synthesizeClip("ButtonClick")->samples);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines().front().text.find(ogg("ButtonClick").string()), std::string::npos);
  EXPECT_NE(log_.lines().front().text.find(GetParam().reason), std::string::npos) << log_.lines().front().text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedOgg,
    ::testing::Values(
        OggDamage{"Empty", [](Bytes& b) { b.clear(); }, "not an Ogg file"},
        OggDamage{"NotOgg", [](Bytes& b) { b[0] = 'R'; }, "not an Ogg file"},
        OggDamage{"NotVorbis", [](Bytes& b) { b[30] = 'X'; }, "not Ogg Vorbis"},
        OggDamage{"ThreeChannels", [](Bytes& b) { b[kChannelsAt] = 3; }, "3 channels"},
        OggDamage{"ZeroRate", [](Bytes& b) { std::fill(b.begin() + kChannelsAt + 1, b.begin() + kChannelsAt + 5, '\0'); },
                  "sample rate 0"},
        OggDamage{"CutShort", [](Bytes& b) { b.erase(b.end() - 100, b.end()); }, "truncated"}),
    [](const ::testing::TestParamInfo<OggDamage>& info) { return std::string(info.param.what); });
