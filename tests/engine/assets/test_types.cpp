/*
 * Binds the members of the test asset structs to string keys, with defaults and limits for some of
 * them, and registers the asset types with Resources by name. The two OnLoaded bodies here record
 * ids reached through hero references, so a test can compare what was visible at that moment. The
 * clip loader and the tests share one call counter through ClipLoaderCalls.
 */
#include "tests/engine/assets/test_types.h"

namespace testassets {

using engine::assets::Resources;

void Mode::DescribeFields(FieldList<Mode>& f) {
  f.Enum("modeKind", &Mode::modeKind, Kind::Annihilation);
  f.String("displayName", &Mode::displayName, "Annihilation");
  f.Float("matchDuration", &Mode::matchDuration, 180.f).AtLeast(1.f);
  f.Float("countdownDuration", &Mode::countdownDuration, 3.f).AtLeast(0.f);
  f.Int("scoreTarget", &Mode::scoreTarget, 10).AtLeast(1);
  f.Int("teamSize", &Mode::teamSize, 3).Range(1, 8);
  f.Float("spread", &Mode::spread, 30.f).AtMost(45.f);
  f.Double("precise", &Mode::precise, 0.1);
  f.Int64("seed", &Mode::seed, 7);
  f.Bool("enabled", &Mode::enabled, true);
  f.Flags("supported", &Mode::supported, Modes::Annihilation);
}

void Pattern::DescribeFields(FieldList<Pattern>& f) {
  f.Float("range", &Pattern::range, 6.5f).AtLeast(0.f);
  f.Int("hits", &Pattern::hits, 1).AtLeast(1);
  f.Array("radii", &Pattern::radii, {0.5f}).AtLeast(0.f);
  f.Vector3("offset", &Pattern::offset, engine::Vector3(0, 0.4f, 0));
}

void Weapon::DescribeFields(FieldList<Weapon>& f) {
  f.Record("pattern", &Weapon::pattern);
  f.OptionalRecord("alternate", &Weapon::alternate);
  f.Color("color", &Weapon::color, engine::assets::Color(1, 1, 1, 1));
  f.Vector2("size", &Weapon::size, engine::Vector2(1, 1));
  f.Array("kinds", &Weapon::kinds);
  f.Ref("clip", &Weapon::clip);
  f.Array("extraClips", &Weapon::extraClips);
}

// Defined after Hero is complete: the hero and the loadout refer to each other.
void Loadout::DescribeFields(FieldList<Loadout>& f) {
  f.String("tankId", &Loadout::tankId);
  f.Ref("hero", &Loadout::hero);
  f.Ref("weapon", &Loadout::weapon);
  f.Float("mass", &Loadout::mass, 1.f);
}

void Loadout::OnLoaded() {
  ++loadedCalls;
  // Copies the id instead of reading it later, so the value stays as it was during this call. A
  // null hero and a hero with an empty id both give an empty string.
  heroIdSeenOnLoad = hero ? hero->id : "";
}

void Hero::DescribeFields(FieldList<Hero>& f) {
  f.String("id", &Hero::id);
  f.Ref("loadout", &Hero::loadout);
}

void Catalog::DescribeFields(FieldList<Catalog>& f) {
  f.Array("heroes", &Catalog::heroes);
}

void Catalog::OnLoaded() {
  // Without the clear, a second call would append another set of ids after the first.
  idsSeenOnLoad.clear();
  for (const auto& hero : heroes) idsSeenOnLoad.push_back(hero ? hero->id : "<none>");
}

// Hands out a reference to a function-local static, so callers can reset the count as well as read
// it. It otherwise carries over between tests in one process.
int& ClipLoaderCalls() {
  static int calls = 0;
  return calls;
}

void RegisterTestAssets() {
  Resources::RegisterType<Mode>("TestMode");
  Resources::RegisterType<Weapon>("TestWeapon");
  Resources::RegisterType<Loadout>("TestLoadout");
  Resources::RegisterType<Hero>("TestHero");
  Resources::RegisterType<Catalog>("TestCatalog");
  Resources::RegisterLoader<Clip>([](const std::string& path) -> std::shared_ptr<Clip> {
    ++ClipLoaderCalls();
    // Searching from position 0 can match only at the start: "Clips/Run" passes, "Audio/Clips/Run"
    // yields null. The count has already gone up, so refused paths are counted too.
    if (path.rfind("Clips/", 0) != 0) return nullptr;
    return std::make_shared<Clip>(Clip{path});
  });
}

}  // namespace testassets
