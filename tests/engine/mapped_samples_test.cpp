// A clip played from its file's pages: the samples read through the mapping
// are the file's, the pages kept resident follow the play heads (wrapping
// past the end of a loop) and every other page is given back, and a page
// given back reads the same when the mixer comes round to it again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/clip_file.h"
#include "engine/audio/mapped_samples.h"
#include "tests/kit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class MappedClip : public ::testing::Test {
 protected:
  void SetUp() override {
    clip_.name = "Long";
    clip_.channels = 2;
    for (int i = 0; i < 200000; ++i) clip_.samples.push_back(static_cast<std::int16_t>(i * 7919));
    std::string error;
    ASSERT_TRUE(eng::writeClipFile(clip_, path_, error)) << error;
    eng::Result<eng::ClipFileHeader> header = eng::readClipHeader(path_);
    ASSERT_TRUE(header) << header.error().text();
    header_ = *header;
    eng::Result<std::shared_ptr<eng::MappedSamples>> mapped =
        eng::MappedSamples::open(path_, header_.dataOffset, header_.sampleCount);
    ASSERT_TRUE(mapped) << mapped.error().text();
    mapped_ = *mapped;
  }
  std::size_t pagesFor(std::size_t samples) const {
    return samples * sizeof(std::int16_t) / mapped_->pageBytes();
  }

  kit::TempFolder dir_;
  fs::path path_ = dir_.path() / "Long.wav";
  eng::AudioClip clip_;
  eng::ClipFileHeader header_;
  std::shared_ptr<eng::MappedSamples> mapped_;
};

TEST_F(MappedClip, ReadsTheFilesSamplesAndTheHeaderSaysWhereTheyAre) {
  EXPECT_EQ(header_.dataOffset, eng::kClipHeaderBytes);
  EXPECT_EQ(header_.sampleCount, clip_.samples.size());
  EXPECT_EQ(header_.channels, 2);
  const auto samples = mapped_->samples();
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), clip_.samples.begin(), clip_.samples.end()));
  EXPECT_EQ(mapped_->residentPages(), 0u) << "nothing is brought in before it is asked for";
}

TEST_F(MappedClip, KeepsOnlyThePagesAroundTheHeadsResident) {
  const std::size_t before = 4096, ahead = 32768;
  const std::size_t window = pagesFor(before + ahead);
  struct Case {
    const char* what;
    std::vector<std::size_t> heads;
    std::size_t atMostPages;
  };
  const std::vector<Case> cases{
      {"at the start", {0}, window + 2},
      {"in the middle", {100000}, window + 2},
      {"wrapping past the end of a loop", {clip_.samples.size() - 1000}, window + 3},
      {"two voices apart", {20000, 150000}, 2 * window + 4},
      {"no voice playing", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapped_->keepAround(c.heads, before, ahead);
    EXPECT_LE(mapped_->residentPages(), c.atMostPages);
    if (!c.heads.empty()) {
      EXPECT_GE(mapped_->residentPages(), window - 1);
    }
  }
  // Given back and read again, the pages hold the file's samples still.
  mapped_->keepAround(std::vector<std::size_t>{0}, before, ahead);
  const auto samples = mapped_->samples();
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), clip_.samples.begin(), clip_.samples.end()));
}

TEST(ClipChecksum, BlocksOfAnySizeSumAsTheWhole) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < 1001; ++i) samples.push_back(static_cast<std::int16_t>(i * 31 - 500));
  const std::uint64_t whole = eng::clipChecksum(samples);
  // Splits that end inside a four-sample word, on one, and a sample at a time.
  for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{64},
                                  std::size_t{1000}}) {
    eng::ClipChecksum sum;
    for (std::size_t at = 0; at < samples.size(); at += block)
      sum.add(std::span(samples).subspan(at, std::min(block, samples.size() - at)));
    EXPECT_EQ(sum.value(), whole) << "blocks of " << block;
  }
}

}  // namespace
