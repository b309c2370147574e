/*
 * Walks the listed heroes once in authored order and throws at the first problem, so one run
 * reports one fault. A hero is checked for double listing, then for its id, then for its loadout,
 * and only then joins the list that later heroes are compared with. Checks on the list as a whole
 * follow the loop.
 */
#include "game/characters/catalog_check.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/common/ascii_case.h"

namespace brasswold::characters {

namespace {

using common::EqualsIgnoreCase;
using engine::assets::ReadContext;
using engine::assets::Resources;

// Reports against the asset's own file rather than the catalog's. Since it never returns, callers
// go on to use the pointer they have just tested.
[[noreturn]] void Fail(const engine::assets::DataAsset& asset, const char* field,
                       const std::string& problem) {
  ReadContext ctx(Resources::FileFor(asset.path()));
  ReadContext::Scope scope(ctx, field);
  ctx.Fail(problem);
}

void CheckLoadout(const HeroDefinition& hero, const TankLoadoutDefinition& loadout) {
  if (!loadout.Tank())
    Fail(loadout, "tank", "the loadout of hero \"" + hero.Id() + "\" has no body");
  if (!loadout.Weapon()) {
    Fail(loadout, "weapon", "the loadout of hero \"" + hero.Id() + "\" has no weapon");
  }
  // The hand-off and the result look the hero up again by the loadout's id.
  if (!EqualsIgnoreCase(loadout.TankId(), hero.Id())) {
    Fail(loadout, "tankId",
         "\"" + loadout.TankId() + "\" is not the id of its hero \"" + hero.Id() + "\"");
  }
}

}  // namespace

void CheckCatalog() {
  const std::string path(CharacterCatalog::ResourceName);
  const std::shared_ptr<CharacterCatalog> catalog = CharacterCatalog::Load();
  if (!catalog) {
    // Thrown directly because Fail needs a loaded asset to take the path from.
    throw engine::assets::AssetError(Resources::FileFor(path) +
                                     ": the hero catalog is missing; no match can be played");
  }
  std::vector<const HeroDefinition*> seen;
  for (size_t i = 0; i < catalog->Heroes().size(); ++i) {
    const HeroDefinition* hero = catalog->Heroes()[i].get();
    // A missing entry still counts in i, so the index reported below is the authored position: for
    // A, none, A it is 2.
    if (!hero) continue;
    for (const HeroDefinition* earlier : seen) {
      // Pointers are compared before ids; otherwise a hero listed twice would be reported as
      // clashing with its own id.
      if (earlier == hero) {
        ReadContext ctx(Resources::FileFor(path));
        ReadContext::Scope scope(ctx, "heroes");
        ReadContext::Scope item(ctx, i);
        ctx.Fail("\"" + hero->path() + "\" is listed twice");
      }
    }
    if (hero->Id().empty()) Fail(*hero, "id", "the hero has no id");
    for (const HeroDefinition* earlier : seen) {
      if (EqualsIgnoreCase(earlier->Id(), hero->Id())) {
        Fail(*hero, "id",
             "\"" + hero->Id() + "\" is already the id of \"" + earlier->path() + "\"");
      }
    }
    if (!hero->Loadout()) Fail(*hero, "loadout", "hero \"" + hero->Id() + "\" has no loadout");
    CheckLoadout(*hero, *hero->Loadout());
    seen.push_back(hero);
  }
  ReadContext ctx(Resources::FileFor(path));
  ReadContext::Scope scope(ctx, "heroes");
  // Tests seen, not Heroes(), so a list holding only missing entries counts as empty too.
  if (seen.empty()) ctx.Fail("the catalog lists no hero");
  if (!catalog->FindHero(CharacterCatalog::DefaultHeroId)) {
    ctx.Fail("no hero has the default id \"" + std::string(CharacterCatalog::DefaultHeroId) +
             "\", which every profile plays when its hero is missing");
  }
}

}  // namespace brasswold::characters
