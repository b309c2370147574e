#include "game/characters/character_catalog.h"

#include <utility>

#include "engine/assets/resources.h"
#include "game/characters/hero_definition.h"
#include "game/tanks/tank_loadout_definition.h"

namespace brasswold::characters {

namespace {

std::shared_ptr<CharacterCatalog>& Cached() {
  static std::shared_ptr<CharacterCatalog>* cached = new std::shared_ptr<CharacterCatalog>();
  return *cached;
}

char FoldCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::shared_ptr<CharacterCatalog> CharacterCatalog::Load() {
  std::shared_ptr<CharacterCatalog>& cached = Cached();
  if (cached) return cached;
  cached = engine::assets::Resources::Load<CharacterCatalog>(std::string(ResourceName));
  return cached;
}

std::string CharacterCatalog::Label(std::string_view id) {
  std::shared_ptr<CharacterCatalog> catalog = Load();
  if (!catalog) return std::string(id);
  std::shared_ptr<HeroDefinition> hero = catalog->FindHero(id);
  if (!hero || hero->DisplayName().empty()) return std::string(id);
  return hero->DisplayName();
}

void CharacterCatalog::InjectForTests(std::shared_ptr<CharacterCatalog> catalog) {
  Cached() = std::move(catalog);
}

void CharacterCatalog::ResetCache() {
  Cached().reset();
}

std::shared_ptr<HeroDefinition> CharacterCatalog::FindHero(std::string_view id) const {
  for (const auto& hero : heroes_) {
    if (hero && EqualsIgnoreCase(hero->Id(), id)) return hero;
  }
  return nullptr;
}

std::shared_ptr<tanks::TankLoadoutDefinition> CharacterCatalog::Resolve(std::string_view id) const {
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
