/*
 * Wraps OpenSSL's incremental digest so that callers can feed bytes in pieces. Each object owns
 * one context, which the constructor starts and Final() restarts, so Update() may follow either
 * directly. The static helpers run a local object through the same path and return its hexadecimal
 * form.
 */
#include "engine/net/sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/net/secure_random.h"

namespace engine::net {

struct Sha256::Impl {
  EVP_MD_CTX* ctx = nullptr;
  void Begin() {
    if (EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1)
      throw std::runtime_error("SHA-256 unavailable");
  }
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MD_CTX_new();
  if (!impl_->ctx) throw std::bad_alloc();
  impl_->Begin();
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(impl_->ctx);
}

void Sha256::Update(const void* data, size_t size) {
  // Lets an empty input through whatever its data pointer is, and covers a last read of zero bytes
  // in FileHex().
  if (size == 0) return;
  if (EVP_DigestUpdate(impl_->ctx, data, size) != 1) throw std::runtime_error("SHA-256 failed");
}

std::array<uint8_t, 32> Sha256::Final() {
  std::array<uint8_t, 32> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(impl_->ctx, digest.data(), &length) != 1 || length != digest.size())
    throw std::runtime_error("SHA-256 failed");
  impl_->Begin();
  return digest;
}

std::string Sha256::FinalHex() {
  auto digest = Final();
  return ToHex(digest);
}

std::string Sha256::Hex(std::string_view data) {
  Sha256 hash;
  hash.Update(data);
  return hash.FinalHex();
}

std::string Sha256::FileHex(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  Sha256 hash;
  std::vector<char> chunk(1 << 20);
  for (;;) {
    size_t n = std::fread(chunk.data(), 1, chunk.size(), file.get());
    hash.Update(chunk.data(), n);
    // A short read means either the end of the file or an error, and only ferror() tells them
    // apart. A file of exactly 2 MiB takes a third read, which returns 0 and ends the loop.
    if (n < chunk.size()) {
      if (std::ferror(file.get()))
        throw std::system_error(EIO, std::generic_category(), "cannot read " + path);
      break;
    }
  }
  return hash.FinalHex();
}

}  // namespace engine::net
