/*
 * Draws random bytes from the Linux kernel and formats them as hexadecimal identifiers. NewGuid
 * and NewHexId both start from 16 bytes; the GUID gives up six bits to its fixed fields, leaving
 * 122 random ones.
 */
#include "engine/net/secure_random.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace engine::net {

void SecureRandomBytes(std::span<uint8_t> out) {
  size_t filled = 0;
  while (filled < out.size()) {
    // May deliver fewer bytes than asked, so the loop continues behind what is filled.
    ssize_t n = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (n < 0) {
      // A signal interrupted the call before any byte came; try again.
      if (errno == EINTR) continue;
      throw std::runtime_error("secure random source unavailable");
    }
    filled += static_cast<size_t>(n);
  }
}

std::string ToHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

std::string NewGuid() {
  std::array<uint8_t, 16> b{};
  SecureRandomBytes(b);
  // Only the high four bits are replaced: 0xAB becomes 0x4B.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string hex = ToHex(b);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

std::string NewHexId() {
  std::array<uint8_t, 16> b{};
  SecureRandomBytes(b);
  return ToHex(b);
}

}  // namespace engine::net
