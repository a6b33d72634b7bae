/*
 * Turns the raw stream of SDL's disk driver into a WAV file, in two steps around the life of the
 * audio device. routeDeviceToFile() sets the environment SDL reads when it opens audio. finish()
 * loads the whole stream into memory and writes it behind a header, which needs the final size.
 */
#include "app/audio_recording.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace app {

namespace {
// Low byte first whatever the host's order, as RIFF wants: 0x1234 goes out as 34 12.
void put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
  out.write(b, 4);
}
}  // namespace

// raw_ copies the member wav_, since the parameter has been moved from by then.
AudioRecording::AudioRecording(std::filesystem::path wav) : wav_(std::move(wav)), raw_(wav_) {
  raw_ += ".raw-partial";
}

void AudioRecording::routeDeviceToFile() const {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw_.c_str(), 1);
}

eng::Status AudioRecording::finish(const RecordedFormat& format) const {
  const std::string where = "--record-audio " + wav_.string();
  std::ifstream in(raw_, std::ios::binary);
  if (!in) return eng::Error{where, "the sound device wrote no stream"};
  const std::vector<char> samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const auto blockAlign = static_cast<std::uint16_t>(format.channels * format.bitsPerSample / 8);
  std::ofstream out(wav_, std::ios::binary | std::ios::trunc);
  out.write("RIFF", 4);
  // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the data
  // header make 36.
  put32(out, static_cast<std::uint32_t>(36 + samples.size()));
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, format.isFloat ? 3 : 1);
  put16(out, static_cast<std::uint16_t>(format.channels));
  put32(out, static_cast<std::uint32_t>(format.frequency));
  put32(out, static_cast<std::uint32_t>(format.frequency) * blockAlign);
  put16(out, blockAlign);
  put16(out, static_cast<std::uint16_t>(format.bitsPerSample));
  out.write("data", 4);
  put32(out, static_cast<std::uint32_t>(samples.size()));
  out.write(samples.data(), static_cast<std::streamsize>(samples.size()));
  out.close();
  // close() flushes, so a late write error shows here, while the raw stream still exists.
  if (!out) return eng::Error{where, "could not be written"};
  std::error_code ec;
  std::filesystem::remove(raw_, ec);
  return {};
}

}  // namespace app
