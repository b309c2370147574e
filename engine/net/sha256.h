#pragma once
// SHA-256 over memory or streamed over a file, for verifying downloads: a file is read in
// 1 MiB chunks, so a package of hundreds of megabytes never sits in memory.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine::net {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t size);
  void Update(std::string_view data) { Update(data.data(), data.size()); }
  // The digest; the object starts over afterwards.
  std::array<uint8_t, 32> Final();
  // The digest as 64 lower-case hexadecimal digits; starts over too.
  std::string FinalHex();

  // Digest of a text, as lower-case hexadecimal.
  static std::string Hex(std::string_view data);
  // Digest of a file's content, as lower-case hexadecimal; throws std::system_error when the
  // file cannot be opened or read.
  static std::string FileHex(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
