#pragma once
// The one list of all heroes, loaded once from "Brasswold/CharacterCatalog" and kept for the
// process. Everything that turns a hero id into a hero asks it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"

namespace brasswold::characters {
class TankLoadoutDefinition;

class HeroDefinition;

class CharacterCatalog : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "CharacterCatalog";
  static constexpr std::string_view ResourceName = "Brasswold/CharacterCatalog";
  // The hero every profile owns and the fallback wherever a hero is missing or locked.
  static constexpr std::string_view DefaultHeroId = "recruit";

  // The cached catalog while it lives, else the resource, which is then cached; a missing
  // resource is looked for again by the next call, and so is one the resources unloaded.
  // None when there is no such resource. A malformed catalog, or one whose references are
  // broken, throws the loader's error naming the file and the field.
  static std::shared_ptr<CharacterCatalog> Load();
  // The hero's English display name; the id itself without a catalog, a hero or a name.
  static std::string Label(std::string_view id);
  // Replaces the cached catalog; nothing in the game calls it.
  static void InjectForTests(std::shared_ptr<CharacterCatalog> catalog);
  // Forgets the cached catalog (program start, and between tests).
  static void ResetCache();

  // In authored order; entries may be missing and every reader skips them.
  const std::vector<std::shared_ptr<HeroDefinition>>& Heroes() const { return heroes_; }
  // The first hero whose id equals the given one, ignoring case; none when nothing matches.
  std::shared_ptr<HeroDefinition> FindHero(std::string_view id) const;
  // The loadout of FindHero(id); none without such a hero.
  std::shared_ptr<TankLoadoutDefinition> Resolve(std::string_view id) const;

  // Code-built catalogs (tests, tools).
  void Configure(std::vector<std::shared_ptr<HeroDefinition>> heroes);

  static void DescribeFields(engine::assets::FieldList<CharacterCatalog>& f);

 private:
  std::vector<std::shared_ptr<HeroDefinition>> heroes_;
};

}  // namespace brasswold::characters
