// Any bytes as a map file. Reading never crashes: a bad file is a MapFileError. A map that
// reads writes out to the same map, byte for byte the same when written again, and small ones
// go through the validator and the grid picture without crashing.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "fuzz/fuzz_support.h"
#include "game/maps/authoring/map_picture.h"
#include "game/maps/authoring/map_validator.h"
#include "game/maps/authoring/registration.h"
#include "game/maps/map_file.h"
#include "game/maps/registration.h"

namespace {

// Validation costs a search over the grid per spawn, region and connection; larger grids are
// read and written only, so that the fuzzer spends its time on the reader.
constexpr int32_t kValidatedSide = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::core::Log::SetStderrEnabled(false);
  // Data assets name object templates by path, as the game's loader resolves them.
  engine::assets::Resources::RegisterLoader<engine::core::ObjectTemplate>(
      [](const std::string& path) { return engine::core::Templates::Find(path); });
  brasswold::maps::RegisterMaps();
  brasswold::maps::authoring::RegisterMapAuthoring();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brasswold::maps::MapFile;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brasswold::maps::MapFileReadResult read;
  try {
    read = MapFile::Parse(text, "fuzz.json");
  } catch (const brasswold::maps::MapFileError&) {
    return 0;
  }
  const std::string written = MapFile::Write(read.map);
  brasswold::maps::MapFileReadResult again;
  try {
    again = MapFile::Parse(written, "written.json");
  } catch (const brasswold::maps::MapFileError& e) {
    brasswold::fuzz::Broken(std::string("a written map does not read: ") + e.what());
  }
  if (!(again.map == read.map)) brasswold::fuzz::Broken("a written map reads back different");
  if (MapFile::Write(again.map) != written) brasswold::fuzz::Broken("a map writes two ways");

  const auto dims = read.map.Dimensions();
  if (dims.Width() <= kValidatedSide && dims.Height() <= kValidatedSide) {
    const auto report = brasswold::maps::authoring::MapValidator::Validate(&read.map, nullptr);
    if (report.Issues().empty()) brasswold::fuzz::Broken("a validation without an issue");
    (void)brasswold::maps::authoring::DrawMapPicture(read.map);
  }
  engine::assets::Resources::UnloadAll();
  return 0;
}
