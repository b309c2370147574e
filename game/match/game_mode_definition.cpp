/*
 * Fills a mode's parameters by two routes, Configure for code and the field list for data assets,
 * with the same lower limits in both. Limits and defaults stand in several places, so a change to
 * one has to be made in the others and in the header's initial values. Only Configure couples team
 * size and player count, which is why PlayerCount derives the total of a two-team mode afresh.
 */
#include "game/match/game_mode_definition.h"

#include <algorithm>
#include <cctype>

namespace brasswold::match {

namespace {
// An empty string counts as blank, since all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values other than EOF.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

std::string GameModeDefinition::ResourcePathFor(common::GameModeKind kind) {
  return "BW_Mode_" + ToString(kind);
}

// An asset may state a team size of 4 and a player count of 6; a two-team mode then still gives 8.
int32_t GameModeDefinition::PlayerCount() const {
  if (common::IsFreeForAll(modeKind_)) return playerCount_;
  // Two full teams; saturate rather than wrap for absurd authored sizes.
  return teamSize_ > INT32_MAX / 2 ? INT32_MAX : teamSize_ * 2;
}

void GameModeDefinition::Configure(common::GameModeKind kind, std::string modeDisplayName,
                                   float duration, float preMatchCountdown, float tankRespawnDelay,
                                   float protectionDuration, int32_t targetScore,
                                   int32_t configuredTeamSize, float spawnInterval,
                                   int32_t maximumCells, int32_t requiredHeldCells,
                                   int32_t configuredPlayerCount, float configuredSpawnRadius,
                                   int32_t configuredTotalCellLimit,
                                   float configuredControlCountdown) {
  modeKind_ = kind;
  displayName_ = IsBlank(modeDisplayName) ? ToString(kind) : std::move(modeDisplayName);
  // With the limit as first argument, std::max also turns NaN into the limit, because the
  // comparison is false. Swapping the arguments would let NaN through.
  matchDuration_ = std::max(1.0f, duration);
  countdownDuration_ = std::max(0.0f, preMatchCountdown);
  respawnDelay_ = std::max(0.0f, tankRespawnDelay);
  spawnProtectionDuration_ = std::max(0.0f, protectionDuration);
  scoreTarget_ = std::max(1, targetScore);
  // Each player is a team of one here. A player count of zero or less falls back to the team size:
  // count 0 with size 6 gives 6 players.
  if (common::IsFreeForAll(kind)) {
    teamSize_ = 1;
    playerCount_ =
        std::max(1, configuredPlayerCount > 0 ? configuredPlayerCount : configuredTeamSize);
  } else {
    teamSize_ = std::max(1, configuredTeamSize);
    playerCount_ = teamSize_ > INT32_MAX / 2 ? INT32_MAX : teamSize_ * 2;
  }
  cellSpawnInterval_ = std::max(0.1f, spawnInterval);
  maximumLooseCells_ = std::max(1, maximumCells);
  heldCellTarget_ = std::max(1, requiredHeldCells);
  cellSpawnRadius_ = std::max(0.0f, configuredSpawnRadius);
  totalCellLimit_ = std::max(1, configuredTotalCellLimit);
  controlCountdownDuration_ = std::max(0.1f, configuredControlCountdown);
}

// The strings name the fields in authored assets, so changing one separates existing assets from
// the member.
void GameModeDefinition::DescribeFields(engine::assets::FieldList<GameModeDefinition>& f) {
  using D = GameModeDefinition;
  f.Enum("modeKind", &D::modeKind_, common::GameModeKind::Annihilation);
  f.String("displayName", &D::displayName_, "Annihilation");
  f.Float("matchDuration", &D::matchDuration_, 180.0f).AtLeast(1.0f);
  f.Float("countdownDuration", &D::countdownDuration_, 3.0f).AtLeast(0.0f);
  f.Float("respawnDelay", &D::respawnDelay_, 3.0f).AtLeast(0.0f);
  f.Float("spawnProtectionDuration", &D::spawnProtectionDuration_, 1.5f).AtLeast(0.0f);
  f.Int("scoreTarget", &D::scoreTarget_, 10).AtLeast(1);
  f.Int("teamSize", &D::teamSize_, 3).AtLeast(1);
  f.Int("playerCount", &D::playerCount_, 6).AtLeast(1);
  f.Float("cellSpawnInterval", &D::cellSpawnInterval_, 7.0f).AtLeast(0.1f);
  f.Int("maximumLooseCells", &D::maximumLooseCells_, 15).AtLeast(1);
  f.Int("heldCellTarget", &D::heldCellTarget_, 10).AtLeast(1);
  f.Float("cellSpawnRadius", &D::cellSpawnRadius_, 0.85f).AtLeast(0.0f);
  f.Int("totalCellLimit", &D::totalCellLimit_, 29).AtLeast(1);
  f.Float("controlCountdownDuration", &D::controlCountdownDuration_, 15.0f).AtLeast(0.1f);
}

}  // namespace brasswold::match
