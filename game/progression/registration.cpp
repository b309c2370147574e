/*
 * Makes the progression assets known to the resource system and installs two callbacks in the
 * account service.
 */
#include "game/progression/registration.h"

#include "engine/assets/resources.h"
#include "game/cloud/cloud_account_service.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/hero_upgrade_economy.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/season_definition.h"
#include "game/progression/shop_catalog.h"

namespace brasswold::progression {

void RegisterProgression() {
  using engine::assets::Resources;
  // A type has to be registered before its asset is loaded, so this belongs in startup.
  Resources::RegisterType<HeroUnlockEconomy>();
  Resources::RegisterType<HeroUpgradeEconomy>();
  Resources::RegisterType<ShopCatalog>();
  Resources::RegisterType<SeasonDefinition>();
  // The callbacks capture nothing and call static methods, so they hold no object that could
  // expire. Through them the account service reaches the profile store without depending on it.
  cloud::CloudAccountService::SetProfileChangedHook(
      [] { LocalHeroProgression::NotifyCloudChanged(); });
  cloud::CloudAccountService::SetGuestProfileSource(
      [] { return LocalHeroProgression::ExportGuestProfile(); });
}

}  // namespace brasswold::progression
