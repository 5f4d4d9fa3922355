// Sample-buffer finishing for the build-time sound generator: peak normalisation, edge fades,
// folding a tail into a seamless loop, and 16-bit mono PCM WAV encoding.
//
// Header-only so that the test binary can check it without linking the tools.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tessera::audio {

constexpr int kSampleRate = 44100;

inline float PeakOf(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// Scales so that the loudest sample sits at `peakDb` dBFS. A silent buffer stays silent.
inline void NormalizePeak(std::vector<float>& samples, float peakDb) {
  const float peak = PeakOf(samples);
  if (peak <= 0) return;
  const float gain = std::pow(10.0f, peakDb / 20.0f) / peak;
  for (float& s : samples) s *= gain;
}

// Linear fades at both ends so a one-shot never starts or stops with a click.
inline void FadeEdges(std::vector<float>& samples, size_t fadeIn, size_t fadeOut) {
  const size_t n = samples.size();
  fadeIn = std::min(fadeIn, n);
  fadeOut = std::min(fadeOut, n);
  for (size_t i = 0; i < fadeIn; ++i) samples[i] *= static_cast<float>(i) / fadeIn;
  for (size_t i = 0; i < fadeOut; ++i) samples[n - 1 - i] *= static_cast<float>(i) / fadeOut;
}

// Wraps everything past `loopLength` back onto the start (adding it in), then cuts the buffer
// to `loopLength`. Notes that ring over the loop point then continue seamlessly when the
// clip repeats, as if the piece had always been playing.
inline void FoldIntoLoop(std::vector<float>& samples, size_t loopLength) {
  if (loopLength == 0) {
    samples.clear();
    return;
  }
  if (samples.size() < loopLength) samples.resize(loopLength, 0.0f);
  for (size_t i = loopLength; i < samples.size(); ++i) samples[i % loopLength] += samples[i];
  samples.resize(loopLength);
}

inline int16_t ToPcm16(float s) {
  const float clamped = std::min(1.0f, std::max(-1.0f, s));
  return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

// Complete RIFF/WAVE file: PCM, 1 channel, 16 bits, little-endian.
inline std::vector<uint8_t> EncodeWav(const std::vector<float>& samples,
                                      int sampleRate = kSampleRate) {
  std::vector<uint8_t> out;
  out.reserve(44 + samples.size() * 2);
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&out](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);                                  // fmt chunk size
  u16(1);                                   // PCM
  u16(1);                                   // mono
  u32(static_cast<uint32_t>(sampleRate));   // sample rate
  u32(static_cast<uint32_t>(sampleRate) * 2);  // byte rate
  u16(2);                                   // block align
  u16(16);                                  // bits per sample
  tag("data");
  u32(dataBytes);
  for (float s : samples) u16(static_cast<uint16_t>(ToPcm16(s)));
  return out;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace tessera::audio
