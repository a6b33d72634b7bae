/*
 * Turns the raw sample stream of SDL's disk driver into a WAV file. The constructor fixes both
 * paths, routeDeviceToFile() passes the raw one to SDL through environment variables, and finish()
 * writes a 44-byte header and copies the samples in after it. The stream's size goes into that
 * header before the copy, so finish() needs a stream that no longer grows.
 */
#include "app/audio_recording.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/file_access.h"

namespace app {

namespace {
// Low byte first, as WAV wants it, whatever the host's byte order: 0x1234 goes out as 34 12.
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

AudioRecording::AudioRecording(std::filesystem::path wav) : wav_(std::move(wav)), raw_(wav_) {
  raw_ += ".raw-partial";
}

void AudioRecording::routeDeviceToFile() const {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw_.c_str(), 1);
}

eng::Status AudioRecording::finish(const RecordedFormat& format) const {
  const std::string where = "--record-audio " + wav_.string();
  // The stream is copied a block at a time, never held whole: an hour of
  // the mix is hundreds of megabytes. A WAV file counts its bytes in 32 bits.
  constexpr std::uint64_t kMaxSampleBytes = 0xffffffffull - 36;
  const eng::Result<eng::OpenedFile> raw = eng::openBoundedFile(raw_, kMaxSampleBytes);
  if (!raw) {
    std::error_code exists;
    if (!std::filesystem::exists(raw_, exists)) return eng::Error{where, "the sound device wrote no stream"};
    return eng::Error{where, "the sound device's stream: " + raw.error().why};
  }
  const auto bytes = static_cast<std::uint32_t>(raw->size);
  // Bytes of one sample frame across the channels: 2 channels of 16 bits give 4.
  const auto blockAlign = static_cast<std::uint16_t>(format.channels * format.bitsPerSample / 8);
  std::ofstream out(wav_, std::ios::binary | std::ios::trunc);
  out.write("RIFF", 4);
  // Counts what follows this field: 36 bytes of header plus the samples. The cap on the opened
  // file keeps this sum within 32 bits.
  put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, format.isFloat ? 3 : 1);
  put16(out, static_cast<std::uint16_t>(format.channels));
  put32(out, static_cast<std::uint32_t>(format.frequency));
  put32(out, static_cast<std::uint32_t>(format.frequency) * blockAlign);
  put16(out, blockAlign);
  put16(out, static_cast<std::uint16_t>(format.bitsPerSample));
  out.write("data", 4);
  put32(out, bytes);
  std::vector<char> block(1 << 16);
  for (std::uint64_t left = bytes; left > 0 && out;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    const std::size_t got = std::fread(block.data(), 1, want, raw->file.get());
    if (got == 0) break;  // the stream got shorter: what was read stands
    out.write(block.data(), static_cast<std::streamsize>(got));
    left -= got;
  }
  out.close();
  // Checked after close(), which flushes, so a full disk shows up here too; the raw stream is
  // removed only past this point.
  if (!out) return eng::Error{where, "could not be written"};
  std::error_code ec;
  std::filesystem::remove(raw_, ec);
  return {};
}

}  // namespace app
