/*
 * Names the fields of the account profile and of its nested hero and chest records, with defaults
 * for the text fields, and finds a hero by id.
 */
#include "game/cloud/cloud_profile.h"

#include "game/common/wire_json.h"

namespace brasswold::cloud {

void CloudHero::DescribeFields(engine::assets::FieldList<CloudHero>& f) {
  common::TextField(f, "id", &CloudHero::id);
  f.Bool("unlocked", &CloudHero::unlocked);
  f.Int("powerLevel", &CloudHero::powerLevel, 1);
}

void CloudChests::DescribeFields(engine::assets::FieldList<CloudChests>& f) {
  f.Int("LuckyChest", &CloudChests::LuckyChest);
  f.Int("EpicChest", &CloudChests::EpicChest);
}

// A profile without a hero list and an unknown id both give nullptr. The result points into
// heroes, so it holds only while that list is unchanged; if an id occurs twice, the first entry
// wins.
const CloudHero* CloudProfile::Hero(std::string_view id) const {
  if (!heroes) return nullptr;
  for (const CloudHero& hero : *heroes) {
    if (hero.id == id) return &hero;
  }
  return nullptr;
}

void CloudProfile::DescribeFields(engine::assets::FieldList<CloudProfile>& f) {
  f.Int("schemaVersion", &CloudProfile::schemaVersion, 1);
  f.Int("accountXp", &CloudProfile::accountXp);
  f.Int("accountLevel", &CloudProfile::accountLevel, 1);
  f.Int("coins", &CloudProfile::coins);
  f.Int("gems", &CloudProfile::gems);
  f.Int("heroCredits", &CloudProfile::heroCredits);
  common::TextField(f, "displayName", &CloudProfile::displayName, "Player");
  common::TextField(f, "locale", &CloudProfile::locale, "en");
  common::TextField(f, "selectedHero", &CloudProfile::selectedHero, "recruit");
  // The list may be absent, which is why Hero tests it before looping.
  f.Add("heroes", &CloudProfile::heroes, std::nullopt);
  f.OptionalRecord("season", &CloudProfile::season);
  f.Record("storedChests", &CloudProfile::storedChests);
}

}  // namespace brasswold::cloud
