/*
 * Names a hero in capitals: one found in the catalog gets its localized name, and otherwise the
 * static Label supplies it, even when no catalog loaded. Upper-casing comes last, so both sources
 * get it.
 */
#include "game/localization/hero_name.h"

#include "engine/text/case_mapping.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/localization/game_localization.h"

namespace brasswold::localization {

std::string UpperHeroName(std::string_view heroId) {
  std::string name;
  const std::shared_ptr<characters::CharacterCatalog> catalog =
      characters::CharacterCatalog::Load();
  if (auto hero = catalog ? catalog->FindHero(heroId) : nullptr) {
    name = GameLocalization::Hero(hero.get(), HeroTextKind::Name);
  } else {
    name = characters::CharacterCatalog::Label(heroId);
  }
  return engine::text::ToUpperInvariant(name);
}

}  // namespace brasswold::localization
