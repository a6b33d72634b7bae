#include "content/audio/clip_library.h"

#include "content/audio/clip_synth.h"
#include "engine/audio/clip_file.h"
#include "engine/audio/mapped_samples.h"
#include "engine/audio/ogg_clip_file.h"
#include "engine/core/log.h"
#include "engine/core/worker_launch.h"

#ifndef SWING_CLIPS_DIR
#define SWING_CLIPS_DIR "clips"
#endif

namespace content {
namespace {

namespace fs = std::filesystem;

std::shared_future<eng::AudioClipPtr> ready(eng::AudioClipPtr clip) {
  std::promise<eng::AudioClipPtr> promise;
  promise.set_value(std::move(clip));
  return promise.get_future().share();
}

std::shared_future<eng::AudioClipPtr> synthesizeInBackground(const std::string& name) {
  return std::async(eng::kWorkerLaunch, [name] { return content::synthesizeClip(name); }).share();
}

// A clip whose samples stay in its file until a device asks for them.
eng::AudioClipPtr clipInFile(const std::string& name, int sampleRate, int channels,
                             std::shared_ptr<eng::ClipSource> source) {
  auto clip = std::make_shared<eng::AudioClip>();
  clip->name = name;
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->source = std::move(source);
  return clip;
}

std::string refusal(const eng::Error& error, const std::string& name) {
  return "Clips: " + error.text() + "; synthesising \"" + name + "\" instead";
}

// A baked clip whose header was sound: its samples stay in the file until a
// device asks for them, and are checked against their checksum each time
// they are read. Samples that prove damaged are logged once and the clip is
// synthesised then, in their place, for good. Used on the game's thread.
class BakedClip final : public eng::ClipSource {
 public:
  BakedClip(eng::Log& log, std::shared_ptr<eng::Log> ownLog, fs::path path, eng::ClipFileHeader header,
            std::string name)
      : log_(log), ownLog_(std::move(ownLog)), path_(std::move(path)), header_(header), name_(std::move(name)) {}

  std::size_t sampleCount() const override {
    return replacement_ ? replacement_->samples.size() : header_.sampleCount;
  }

  eng::AudioClipPtr held() override {
    if (replacement_) return replacement_;
    eng::Result<std::vector<std::int16_t>> samples = eng::readClipSamples(path_, header_);
    if (!samples) return refuse(samples.error());
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = name_;
    clip->sampleRate = header_.sampleRate;
    clip->channels = header_.channels;
    clip->samples = std::move(*samples);
    return clip;
  }

  std::shared_ptr<eng::MappedSamples> mapped() override {
    if (replacement_) return nullptr;
    if (const eng::Status checked = eng::checkClipSamples(path_, header_); !checked) {
      refuse(checked.error());
      return nullptr;
    }
    eng::Result<std::shared_ptr<eng::MappedSamples>> mapping =
        eng::MappedSamples::open(path_, header_.dataOffset, header_.sampleCount);
    return mapping ? *mapping : nullptr;  // unmappable: the device reads it whole
  }

 private:
  eng::AudioClipPtr refuse(const eng::Error& error) {
    log_.error(refusal(error, name_));
    replacement_ = content::synthesizeClip(name_);
    return replacement_;
  }

  eng::Log& log_;
  std::shared_ptr<eng::Log> ownLog_;  // the library's own log, when `log_` is it
  fs::path path_;
  eng::ClipFileHeader header_;
  std::string name_;
  eng::AudioClipPtr replacement_;
};

// A clip baked as Ogg Vorbis (the browser's clips): the device decodes the
// file as it plays. The game itself decodes no Ogg, so a device that wants
// the samples (one without an Ogg decoder) gets the clip synthesised, once.
class EncodedClip final : public eng::ClipSource {
 public:
  EncodedClip(fs::path path, const eng::OggClipHeader& header, std::string name)
      : path_(std::move(path)), header_(header), name_(std::move(name)) {}

  std::size_t sampleCount() const override { return header_.sampleCount; }
  eng::AudioClipPtr held() override {
    if (!synthesised_) synthesised_ = content::synthesizeClip(name_);
    return synthesised_;
  }
  std::shared_ptr<eng::MappedSamples> mapped() override { return nullptr; }
  fs::path encodedFile() const override { return path_; }

 private:
  fs::path path_;
  eng::OggClipHeader header_;
  std::string name_;
  eng::AudioClipPtr synthesised_;
};

}  // namespace

fs::path ClipLibrary::bakedFolder() { return SWING_CLIPS_DIR; }

// The own log is shared with the clips, which may outlive the library.
ClipLibrary::ClipLibrary() : ownLog_(std::make_shared<eng::Log>()) { load(*ownLog_, bakedFolder()); }

ClipLibrary::ClipLibrary(eng::Log& log, const fs::path& folder) { load(log, folder); }

ClipLibrary::~ClipLibrary() {
  for (auto& [name, clip] : clips_) clip.wait();
}

// Headers are read here, on the caller's thread, so every log line comes from
// it too: the log is not shared with the synthesis threads.
void ClipLibrary::load(eng::Log& log, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    log.error("Clips: no baked clips in \"" + folder.string() + "\" (" +
              (ec ? ec.message() : std::string("not a folder")) + "): synthesising every clip");
    for (const std::string& name : content::clipNames()) clips_.emplace(name, synthesizeInBackground(name));
    return;
  }
  for (const std::string& name : content::clipNames()) {
    // A clip baked compressed is taken first; the folder holds one or the other.
    if (fs::path encoded = folder / (name + std::string(eng::kOggClipExtension)); fs::exists(encoded, ec)) {
      eng::Result<eng::OggClipHeader> header = eng::readOggClipHeader(encoded);
      if (!header) {
        log.error(refusal(header.error(), name));
        clips_.emplace(name, synthesizeInBackground(name));
        continue;
      }
      clips_.emplace(name, ready(clipInFile(name, header->sampleRate, header->channels,
                                            std::make_shared<EncodedClip>(std::move(encoded), *header, name))));
      continue;
    }
    fs::path path = folder / (name + std::string(eng::kClipFileExtension));
    eng::Result<eng::ClipFileHeader> header = eng::readClipHeader(path);
    if (!header) {
      log.error(refusal(header.error(), name));
      clips_.emplace(name, synthesizeInBackground(name));
      continue;
    }
    clips_.emplace(name, ready(clipInFile(name, header->sampleRate, header->channels,
                                          std::make_shared<BakedClip>(log, ownLog_, std::move(path), *header, name))));
  }
}

eng::AudioClipPtr ClipLibrary::get(std::string_view name) {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

eng::AudioClipPtr heldClip(const eng::AudioClipPtr& clip) {
  return clip && clip->source ? clip->source->held() : clip;
}

}  // namespace content
