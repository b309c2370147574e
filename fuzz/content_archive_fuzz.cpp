// Any bytes as a downloaded content archive. Opening it and decoding every sprite, clip and
// text it lists never crashes and fails only with the archive's own error.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/archive/asset_archive.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_support.h"

namespace {

using brasswold::fuzz::Broken;
using engine::archive::AssetArchive;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::core::Log::SetStderrEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = brasswold::fuzz::ScratchDir() / "content.zip";
  brasswold::fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    auto archive = AssetArchive::Open(file.string());
    for (const AssetArchive::Asset& asset : archive->assets()) {
      try {
        if (asset.type == AssetArchive::kSpriteType) {
          if (!archive->LoadSprite(asset)) Broken("a sprite that loads is none");
        } else if (asset.type == AssetArchive::kClipType) {
          if (!archive->LoadClip(asset)) Broken("a clip that loads is none");
        } else {
          archive->ReadBytes(asset);
        }
      } catch (const engine::archive::ArchiveError&) {
        // One broken asset; the others are still tried.
      }
    }
    archive->Unload();
  } catch (const engine::archive::ArchiveError&) {
  } catch (const std::exception& e) {
    Broken(std::string("an unclear error: ") + e.what());
  }
  return 0;
}
