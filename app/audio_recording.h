#pragma once
// --record-audio FILE.wav: the mix as the sound device would play it. SDL's
// "disk" driver writes the device's raw stream beside the WAV file; when the
// device is closed the stream gets a WAV header and the raw file goes.
#include <filesystem>

#include "engine/core/error.h"
#include "engine/platform/desktop_backend.h"

namespace app {

// The device's format, which the stream is in.
using RecordedFormat = eng::MixFormat;

class AudioRecording {
 public:
  explicit AudioRecording(std::filesystem::path wav);
  // Points SDL's audio at the raw file; before the audio device opens.
  void routeDeviceToFile() const;
  const std::filesystem::path& wav() const { return wav_; }
  // The device's raw stream, beside the WAV file until finish().
  const std::filesystem::path& partialFile() const { return raw_; }
  // After the device has closed: the raw stream becomes the WAV file.
  eng::Status finish(const RecordedFormat& format) const;

 private:
  std::filesystem::path wav_;
  std::filesystem::path raw_;
};

}  // namespace app
