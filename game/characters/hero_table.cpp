/*
 * Builds a plain-text table with one line per hero. All cells are made first, because a column's
 * width is known only once its longest cell is; a second pass then pads and joins them. A missing
 * loadout, body, weapon or bot profile gives a dash or a shorter cell instead of an error, so an
 * incomplete catalog can still be printed.
 */
#include "game/characters/hero_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "game/characters/ability_definition.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/characters/weapon_definition.h"

namespace brasswold::characters {

namespace {

// Must match the heading and the hero row below: a shorter list would compile and leave empty
// cells, a longer one would not compile.
constexpr size_t kColumns = 7;
using Row = std::array<std::string, kColumns>;

std::string Number(float value) {
  char buffer[32];
  // %g keeps six significant digits and drops trailing zeros: 10.0 prints as "10" and 0.25 as
  // "0.25".
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

template <class E>
std::string NameOf(E value) {
  for (const auto& [name, v] : engine::assets::EnumNamesOf<E>()) {
    if (v == value) return name;
  }
  return std::to_string(static_cast<int32_t>(value));
}

// The delivery and the special action; specials that deliver nothing show alone.
std::string PatternKind(const AttackPattern& p) {
  // A Lob with Pull gives "Lob Pull", while Protection gives just "Protection" whatever its
  // delivery. A newly added action falls to the default and shows both names.
  switch (p.special) {
    case SpecialAction::Attack:
      return NameOf(p.delivery);
    case SpecialAction::DashEmpower:
    case SpecialAction::Protection:
    case SpecialAction::Overdrive:
      return NameOf(p.special);
    default:
      return NameOf(p.delivery) + " " + NameOf(p.special);
  }
}

std::string AttackCell(const HeroDefinition& hero, const TankLoadoutDefinition* loadout) {
  std::string cell = hero.AttackDisplayName();
  const WeaponDefinition* weapon = loadout ? loadout->Weapon().get() : nullptr;
  if (!weapon) return cell;
  if (const AttackPattern* p = weapon->Pattern()) {
    cell += ": " + PatternKind(*p);
    // Areas, and shots that burst into a lasting area, deal their damage per second.
    const bool bursts =
        (p->delivery == AttackDelivery::Projectile || p->delivery == AttackDelivery::Lob) &&
        p->radius > 0;
    // A Lob of radius 3 counts as per second with duration 2, but as a single hit with duration 0.
    const bool perSecond = p->delivery == AttackDelivery::Area || (bursts && p->duration > 0);
    const std::string per = perSecond ? "/s" : "";
    // Three projectiles of 10 damage and range 8, without a burst, add ", 3 x 10 damage, 8 m"; a
    // count of 1 or less shows no factor. The conditional needs its parentheses because + binds
    // tighter than ?:.
    cell += ", " + (p->count > 1 ? std::to_string(p->count) + " x " : std::string()) +
            Number(p->damage) + per + " damage, " + Number(p->range) + " m";
  } else {
    cell += ": shell, " + Number(weapon->Damage()) + " damage, " + Number(weapon->Range()) + " m";
  }
  return cell;
}

std::string UltimateCell(const HeroDefinition& hero, const TankLoadoutDefinition* loadout) {
  std::string cell = hero.UltimateDisplayName();
  const AbilityDefinition* ultimate = loadout ? loadout->Ultimate().get() : nullptr;
  if (!ultimate) return cell;
  // Appended piece by piece: GCC 12 warns falsely about "literal" + string&& here (-Wrestrict).
  cell += ": ";
  cell += EffectTypeName(ultimate->EffectType());
  if (const AttackPattern* p = ultimate->Pattern()) {
    cell += ' ';
    cell += PatternKind(*p);
  }
  return cell;
}

}  // namespace

std::string HeroTable(const CharacterCatalog& catalog) {
  std::vector<Row> rows;
  // The headings are an ordinary row, so they count towards the widths and are padded like the
  // rest.
  rows.push_back({"HERO", "ID", "RARITY", "ROLE", "HEALTH", "ATTACK", "ULTIMATE"});
  for (const auto& hero : catalog.Heroes()) {
    if (!hero) continue;
    const TankLoadoutDefinition* loadout = hero->Loadout().get();
    const TankDefinition* body = loadout ? loadout->Tank().get() : nullptr;
    const BotCombatProfile* profile = hero->BotProfile().get();
    rows.push_back({hero->DisplayName(), hero->Id(), hero->RarityLabel(),
                    profile ? RoleName(profile->Role()) : "-",
                    body ? Number(body->MaxHealth()) : "-", AttackCell(*hero, loadout),
                    UltimateCell(*hero, loadout)});
  }
  std::array<size_t, kColumns> widths{};
  for (const Row& row : rows) {
    for (size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string out;
  for (const Row& row : rows) {
    std::string line;
    for (size_t c = 0; c < kColumns; ++c) {
      line += row[c];
      // With a width of 9, a cell of 4 bytes gets 7 spaces. The unsigned subtraction cannot wrap,
      // since each width is the largest size in its column. The last column gets no padding.
      if (c + 1 < kColumns) line.append(widths[c] - row[c].size() + 2, ' ');
    }
    out += line + "\n";
  }
  return out;
}

std::string HeroTable() {
  std::shared_ptr<CharacterCatalog> catalog = CharacterCatalog::Load();
  // A missing catalog becomes a line of text, but an error thrown by Load still reaches the
  // caller.
  if (!catalog)
    return "no hero catalog at \"" + std::string(CharacterCatalog::ResourceName) + "\"\n";
  return HeroTable(*catalog);
}

}  // namespace brasswold::characters
