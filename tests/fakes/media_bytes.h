#pragma once
// PNG and WAV bytes made in memory, for tests of what reads images and sounds.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace brasswold::testing {

// A PNG image of one colour.
inline std::string PngBytes(int width, int height, uint8_t red = 200) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = red;
    pixels[i + 1] = 60;
    pixels[i + 2] = 30;
    pixels[i + 3] = 255;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot size a test PNG");
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot write a test PNG");
  bytes.resize(size);
  return bytes;
}

// A mono 16-bit WAV sound of `frames` samples of a square wave.
inline std::string WavBytes(uint32_t frames, uint32_t rate = 8000) {
  auto le32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto le16 = [](std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
  };
  std::string wav = "RIFF";
  le32(wav, 36 + frames * 2);
  wav += "WAVEfmt ";
  le32(wav, 16);
  le16(wav, 1);  // PCM
  le16(wav, 1);  // mono
  le32(wav, rate);
  le32(wav, rate * 2);
  le16(wav, 2);
  le16(wav, 16);
  wav += "data";
  le32(wav, frames * 2);
  for (uint32_t i = 0; i < frames; ++i) le16(wav, (i / 20) % 2 ? 0x2000 : 0xe000);
  return wav;
}

}  // namespace brasswold::testing
