// Any bytes as the release manifest a channel serves. Parsing never crashes and fails only with
// the updater's own error or a malformed-JSON error; a manifest that reads is classified and
// its artifacts summed without failing.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/assets/data_asset.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_support.h"
#include "game/updates/release_manifest.h"
#include "game/updates/update_errors.h"

namespace {

namespace updates = brasswold::updates;
using brasswold::fuzz::Broken;

const updates::ReleaseSource kSource{"beta", "https://127.0.0.1:8443", "store.example.test",
                                     std::string(64, 'c')};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::core::Log::SetStderrEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const updates::ReleaseManifest manifest = updates::ReleaseManifest::Parse(text, kSource);
    (void)manifest.Classify(5, "embedded");
    if (manifest.ContentBytes() < 0) Broken("artifact sizes sum below zero");
  } catch (const updates::InvalidDataError&) {
  } catch (const engine::assets::AssetError&) {
  } catch (const std::exception& e) {
    Broken(std::string("an unclear error: ") + e.what());
  }
  return 0;
}
