#pragma once
// Identifiers that must not be guessed: request ids of the backend (a repeated id names the
// same action, match or order) and reply ids of the wallet plug-in (the only guard on its
// replies). All of them come from the kernel's random source.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine::net {

// Fills the span from the kernel's cryptographic source; throws std::runtime_error when it
// cannot (never falls back to a weaker source).
void SecureRandomBytes(std::span<uint8_t> out);

// A random version-4 GUID: 36 characters, lower-case hexadecimal, hyphenated 8-4-4-4-12.
std::string NewGuid();

// 32 lower-case hexadecimal digits (128 random bits).
std::string NewHexId();

// Lower-case hexadecimal of the bytes.
std::string ToHex(std::span<const uint8_t> bytes);

}  // namespace engine::net
