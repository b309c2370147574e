// Any bytes as a set of asset files. Loading never crashes: a bad file is an AssetError, and
// everything that did load writes out (Resources::ToJson) to files that load again to the
// same assets.
//
// Input: up to four files separated by lines of "---", read as the assets "A", "B", "C" and
// "D" of the test asset types (modes, weapons with nested records and clips, heroes and
// loadouts that refer to each other, catalogs); they refer to each other by those paths and
// to clips as "Clips/<name>".

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_support.h"
#include "tests/engine/assets/test_types.h"

namespace {

using engine::assets::AssetError;
using engine::assets::DataAsset;
using engine::assets::Resources;
namespace fs = std::filesystem;

constexpr std::array<const char*, 4> kPaths = {"A", "B", "C", "D"};

// Loads every path that loads and returns each one's written form. With `mustLoad`, every
// file there must load.
std::map<std::string, std::string> LoadAndWrite(bool mustLoad) {
  std::map<std::string, std::string> written;
  for (const char* path : kPaths) {
    try {
      Resources::Load<DataAsset>(path);
    } catch (const AssetError& e) {
      if (mustLoad)
        brasswold::fuzz::Broken(std::string("a written asset does not load: ") + e.what());
    }
  }
  for (const char* path : kPaths) {
    if (!Resources::IsLoaded(path)) continue;
    std::shared_ptr<DataAsset> asset = Resources::Load<DataAsset>(path);
    if (asset) written[path] = Resources::ToJson(*asset).dump(1);
  }
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::core::Log::SetStderrEnabled(false);
  testassets::RegisterTestAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brasswold::fuzz::Broken;
  const fs::path authored = brasswold::fuzz::ScratchDir() / "authored";
  const fs::path rewritten = brasswold::fuzz::ScratchDir() / "rewritten";
  brasswold::fuzz::Clear(authored);
  brasswold::fuzz::Clear(rewritten);

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* path : kPaths) {
    const size_t cut = rest.find("\n---\n");
    brasswold::fuzz::WriteFile(authored / (std::string(path) + ".json"), rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 5);
  }

  Resources::UnloadAll();
  Resources::SetRoot(authored.string());
  try {
    Resources::ValidateAll();
  } catch (const AssetError&) {
  }
  Resources::UnloadAll();
  const std::map<std::string, std::string> first = LoadAndWrite(false);

  for (const auto& [path, json] : first)
    brasswold::fuzz::WriteFile(rewritten / (path + ".json"), json);
  Resources::UnloadAll();
  Resources::SetRoot(rewritten.string());
  const std::map<std::string, std::string> second = LoadAndWrite(true);
  for (const auto& [path, json] : first) {
    auto again = second.find(path);
    if (again == second.end()) Broken("\"" + path + "\" does not load once written:\n" + json);
    if (again->second != json)
      Broken("\"" + path + "\" changes when written and read:\n" + json + "\n" + again->second);
  }
  Resources::UnloadAll();
  Resources::SetRoot("");
  return 0;
}
