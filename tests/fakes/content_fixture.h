#pragma once
// Small downloadable content for tests: presentation files, and content archives built by the
// packer the way a release is made (media bytes in media_bytes.h).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/brasswold-pack/pack_tool.h"
#include "engine/platform/files.h"
#include "tests/fakes/media_bytes.h"

namespace brasswold::testing {

struct TextOverride {
  std::string language;
  std::string key;
  std::string value;
};

inline std::string PresentationJson(const std::vector<TextOverride>& texts) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TextOverride& t : texts)
    list.push_back({{"language", t.language}, {"key", t.key}, {"value", t.value}});
  return nlohmann::ordered_json{{"schemaVersion", 1}, {"texts", list}}.dump();
}

// The bytes of a content archive the packer builds from these sprites and clips, each
// (name, bytes); `scratch` holds the inputs and the output.
inline std::string PackedArchive(const std::string& scratch,
                                 const std::vector<std::pair<std::string, std::string>>& sprites,
                                 const std::vector<std::pair<std::string, std::string>>& clips) {
  std::filesystem::create_directories(scratch);
  pack_tool::PackRequest request;
  request.output = scratch + "/content.zip";
  for (const auto& [name, bytes] : sprites) {
    const std::string file = scratch + "/" + name + ".png";
    engine::platform::Files::WriteFlushed(file, bytes);
    request.sprites.push_back({name, file});
  }
  for (const auto& [name, bytes] : clips) {
    const std::string file = scratch + "/" + name + ".wav";
    engine::platform::Files::WriteFlushed(file, bytes);
    request.clips.push_back({name, file});
  }
  pack_tool::PackContentArchive(request);
  return engine::platform::Files::ReadAll(request.output);
}

}  // namespace brasswold::testing
