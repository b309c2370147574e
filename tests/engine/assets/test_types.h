#pragma once
// Asset types shaped like the game's: a clamped mode definition, a weapon with a nested record,
// a hero and a loadout that refer to each other, a catalog with an array of references, and a
// clip kind that comes from a loader instead of a JSON file.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"

namespace testassets {

using engine::assets::DataAsset;
using engine::assets::EnumNames;
using engine::assets::FieldList;

enum class Kind { Annihilation = 0, ReactorRush = 1, SoloFFA = 2, BattleRoyale = 3 };
inline EnumNames<Kind> DescribeEnum(Kind) {
  return {{"Annihilation", Kind::Annihilation},
          {"ReactorRush", Kind::ReactorRush},
          {"SoloFFA", Kind::SoloFFA},
          {"BattleRoyale", Kind::BattleRoyale}};
}

enum class Modes { None = 0, Annihilation = 1, ReactorRush = 2, SoloFFA = 4 };
inline EnumNames<Modes> DescribeEnum(Modes) {
  return {{"None", Modes::None},
          {"Annihilation", Modes::Annihilation},
          {"ReactorRush", Modes::ReactorRush},
          {"SoloFFA", Modes::SoloFFA}};
}

struct Mode : DataAsset {
  static constexpr std::string_view kAssetType = "TestMode";
  Kind modeKind;
  std::string displayName;
  float matchDuration;
  float countdownDuration;
  int32_t scoreTarget;
  int32_t teamSize;
  float spread;
  double precise;
  int64_t seed;
  bool enabled;
  Modes supported;
  static void DescribeFields(FieldList<Mode>& f);
};

// A plain record authored inline.
struct Pattern {
  float range;
  int32_t hits;
  std::vector<float> radii;
  engine::Vector3 offset;
  static void DescribeFields(FieldList<Pattern>& f);
};

// A kind that is not JSON: the test registers a loader for it.
struct Clip {
  std::string path;
};

struct Weapon : DataAsset {
  static constexpr std::string_view kAssetType = "TestWeapon";
  Pattern pattern;
  std::optional<Pattern> alternate;
  engine::assets::Color color;
  engine::Vector2 size;
  std::vector<Kind> kinds;
  std::shared_ptr<Clip> clip;
  std::vector<std::shared_ptr<Clip>> extraClips;
  static void DescribeFields(FieldList<Weapon>& f);
};

struct Hero;

struct Loadout : DataAsset {
  static constexpr std::string_view kAssetType = "TestLoadout";
  std::string tankId;
  std::shared_ptr<Hero> hero;
  std::shared_ptr<Weapon> weapon;
  float mass;
  // What OnLoaded saw, to check that referenced assets are complete by then.
  int loadedCalls = 0;
  std::string heroIdSeenOnLoad;
  static void DescribeFields(FieldList<Loadout>& f);
  void OnLoaded() override;
};

struct Hero : DataAsset {
  static constexpr std::string_view kAssetType = "TestHero";
  std::string id;
  std::shared_ptr<Loadout> loadout;
  int loadedCalls = 0;
  static void DescribeFields(FieldList<Hero>& f);
  void OnLoaded() override { ++loadedCalls; }
};

struct Catalog : DataAsset {
  static constexpr std::string_view kAssetType = "TestCatalog";
  std::vector<std::shared_ptr<Hero>> heroes;
  std::vector<std::string> idsSeenOnLoad;
  static void DescribeFields(FieldList<Catalog>& f);
  void OnLoaded() override;
};

// Registers every type above plus a clip loader that knows paths under "Clips/" and counts
// its calls.
void RegisterTestAssets();
int& ClipLoaderCalls();

}  // namespace testassets
