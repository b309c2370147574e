#include "game/characters/character_catalog.h"

#include <utility>

#include "engine/assets/resources.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/common/ascii_case.h"

namespace brasswold::characters {

namespace {

// A loaded catalog belongs to the resources: the cache only watches it, so unloading the
// resources (tests do) frees it with its heroes instead of keeping them alive from here, and
// the next Load reads it again. An injected catalog is held, since nothing else may hold it.
struct Cache {
  std::weak_ptr<CharacterCatalog> loaded;
  std::shared_ptr<CharacterCatalog> injected;
};

using common::EqualsIgnoreCase;

Cache& Cached() {
  static Cache* cache = new Cache();
  return *cache;
}

}  // namespace

std::shared_ptr<CharacterCatalog> CharacterCatalog::Load() {
  Cache& cache = Cached();
  if (cache.injected) return cache.injected;
  if (std::shared_ptr<CharacterCatalog> live = cache.loaded.lock()) return live;
  std::shared_ptr<CharacterCatalog> catalog =
      engine::assets::Resources::Load<CharacterCatalog>(std::string(ResourceName));
  cache.loaded = catalog;
  return catalog;
}

std::string CharacterCatalog::Label(std::string_view id) {
  std::shared_ptr<CharacterCatalog> catalog = Load();
  if (!catalog) return std::string(id);
  std::shared_ptr<HeroDefinition> hero = catalog->FindHero(id);
  if (!hero || hero->DisplayName().empty()) return std::string(id);
  return hero->DisplayName();
}

void CharacterCatalog::InjectForTests(std::shared_ptr<CharacterCatalog> catalog) {
  Cached().loaded.reset();
  Cached().injected = std::move(catalog);
}

void CharacterCatalog::ResetCache() {
  Cached().loaded.reset();
  Cached().injected.reset();
}

std::shared_ptr<HeroDefinition> CharacterCatalog::FindHero(std::string_view id) const {
  for (const auto& hero : heroes_) {
    if (hero && EqualsIgnoreCase(hero->Id(), id)) return hero;
  }
  return nullptr;
}

std::shared_ptr<TankLoadoutDefinition> CharacterCatalog::Resolve(std::string_view id) const {
  std::shared_ptr<HeroDefinition> hero = FindHero(id);
  return hero ? hero->Loadout() : nullptr;
}

void CharacterCatalog::Configure(std::vector<std::shared_ptr<HeroDefinition>> heroes) {
  heroes_ = std::move(heroes);
}

void CharacterCatalog::DescribeFields(engine::assets::FieldList<CharacterCatalog>& f) {
  f.Array("heroes", &CharacterCatalog::heroes_);
}

}  // namespace brasswold::characters
