/*
 * Writes one collection entry into the details labels in two passes. The loadout's unscaled
 * numbers go in first, and when the loadout has a hero, the second pass writes over health,
 * damage, reload and the ability names with that hero's values at its current power. Movement and
 * the ability caption are written by the first pass alone. The upgrade preview reads the same hit
 * and multiplier as the damage label, so the two agree on the current values.
 */
#include "game/lobby/tank_details_view.h"

#include <algorithm>

#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "game/characters/ability_definition.h"
#include "game/characters/attack_pattern.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/weapon_definition.h"
#include "game/lobby/lobby_widgets.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::lobby {

namespace {

using engine::text::Format;
using engine::text::ToUpperInvariant;
using localization::GameLocalization;
using localization::HeroTextKind;
using progression::LocalHeroProgression;

using widgets::Put;

// What one attack deals: the pattern's count and damage, or for a weapon without a pattern
// its own damage once.
struct Hit {
  // At least 1 when built by HitOf.
  int count;
  // Damage for each count, before any power multiplier.
  float damage;
};

Hit HitOf(const characters::WeaponDefinition& weapon) {
  // A pattern count of 0 or less reads as 1, so the pattern's damage is still shown once.
  if (const characters::AttackPattern* pattern = weapon.Pattern())
    return {std::max(pattern->count, 1), pattern->damage};
  return {1, weapon.Damage()};
}

std::string UpperHeroText(const characters::HeroDefinition* hero, HeroTextKind kind) {
  return ToUpperInvariant(GameLocalization::Hero(hero, kind));
}

}  // namespace

void TankDetailsView::Show(const TankSelectionData* data) {
  if (!data) return;
  const characters::HeroDefinition* hero = data->Hero();
  Put(nameLabel, hero ? UpperHeroText(hero, HeroTextKind::Name)
                      : ToUpperInvariant(characters::CharacterCatalog::Label(data->TankId())));
  // Has to run before the hero's values below, because both write the same labels and the last
  // write stays.
  ShowBaseValues(*data);
  if (!hero) return;

  const int power = LocalHeroProgression::PowerLevel(hero->Id());
  const float f = LocalHeroProgression::PowerMultiplier(power);
  Put(rarityLabel, Format("{0}  ·  {1} {2}", GameLocalization::Rarity(hero->Rarity()),
                          GameLocalization::T("POWER"), power));
  if (const characters::TankDefinition* tank = data->Tank())
    Put(healthValue, Format("{0:0}", f * tank->MaxHealth()));
  if (const characters::WeaponDefinition* weapon = data->Weapon()) {
    const Hit hit = HitOf(*weapon);
    // Only the damage is scaled, not the count: 3 hits of 40 at a multiplier of 1.1 read "3 × 44",
    // while a single hit of 40 reads "44".
    Put(damageValue, hit.count < 2 ? Format("{0:0.#}", f * hit.damage)
                                   : Format("{0} × {1:0.#}", hit.count, f * hit.damage));
    Put(reloadValue, Format("{0} / {1:0.#}s", weapon->AmmoCapacity(), weapon->AmmoRechargeTime()));
  }
  Put(abilityValue, UpperHeroText(hero, HeroTextKind::AttackName));
  Put(ultimateValue, UpperHeroText(hero, HeroTextKind::UltimateName));
  Put(powerSummaryLabel, UpgradePreview(data, power));
  Put(attackDescriptionLabel, GameLocalization::Hero(hero, HeroTextKind::AttackDescription));
  Put(ultimateDescriptionLabel, GameLocalization::Hero(hero, HeroTextKind::UltimateDescription));
}

void TankDetailsView::ShowBaseValues(const TankSelectionData& data) {
  const characters::TankDefinition* tank = data.Tank();
  const characters::WeaponDefinition* weapon = data.Weapon();
  // A missing body or weapon still writes its labels, so the numbers of the hero shown before do
  // not stay.
  Put(healthValue, tank ? Format("{0:0}", tank->MaxHealth()) : "");
  Put(movementValue, tank ? Format("{0:0.#}", tank->MoveSpeed()) : "");
  Put(damageValue, weapon ? Format("{0:0.#}", weapon->Damage()) : "");
  Put(reloadValue, weapon ? Format("{0:0.#}s", weapon->AmmoRechargeTime()) : "");
  const characters::AbilityDefinition* tactical = data.Tactical();
  const characters::AbilityDefinition* ultimate = data.Ultimate();
  Put(abilityValue, tactical ? ToUpperInvariant(tactical->DisplayName()) : "");
  Put(ultimateValue, ultimate ? ToUpperInvariant(ultimate->DisplayName()) : "");
  Put(abilityCaption, GameLocalization::T(data.Hero() ? "ATTACK" : "ABILITY"));
}

std::string TankDetailsView::UpgradePreview(const TankSelectionData* data, int power) {
  if (!data || !data->Tank() || !data->Weapon()) return "";
  if (power > 10) return GameLocalization::T("POWER") + " 11 · MAX";
  const float now = LocalHeroProgression::PowerMultiplier(power);
  // Level power + 1 carries as many bonus steps as the current level number: with a bonus of 0.05,
  // going from 4 to 5 gives 1 + 0.05 × 4 = 1.2. The clamp keeps a negative level from going below
  // 1.
  const float next = 1 + LocalHeroProgression::PowerBonusPerLevel * std::max(power, 0);
  const Hit hit = HitOf(*data->Weapon());
  const std::string prefix = hit.count < 2 ? "" : std::to_string(hit.count) + "×";
  const float health = data->Tank()->MaxHealth();
  // The gain is taken from the unrounded values, so it can differ from the two numbers printed:
  // 10.04 and 10.16 show as 10 and 10.2, with a gain of 0.1.
  return Format("{0} {1:0.#} > {2:0.#} (+{3:0.#})\n", GameLocalization::T("HEALTH"), now * health,
                next * health, next * health - now * health) +
         Format("{0} {1}{2:0.#} > {3}{4:0.#} (+{5}{6:0.#})", GameLocalization::T("DAMAGE"), prefix,
                now * hit.damage, prefix, next * hit.damage, prefix,
                next * hit.damage - now * hit.damage);
}

}  // namespace brasswold::lobby
