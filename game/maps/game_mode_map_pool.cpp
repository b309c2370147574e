/*
 * Holds a mode's map entries and draws one by weight. Select narrows the entries to candidates,
 * then spends a single random draw walking down their weights. The pointer it returns points into
 * maps_, so a later Configure leaves it dangling.
 */
#include "game/maps/game_mode_map_pool.h"

#include <algorithm>
#include <utility>

#include "game/maps/map_text.h"

namespace brasswold::maps {

void GameModeMapPool::Configure(common::GameModeKind kind,
                                std::vector<std::optional<GameModeMapEntry>> entries) {
  modeKind_ = kind;
  maps_ = std::move(entries);
}

const GameModeMapEntry* GameModeMapPool::Select(engine::math::Random* generator,
                                                const std::string& previousId,
                                                const std::string& forcedId) const {
  if (!IsBlank(forcedId)) {
    for (const auto& entry : maps_) {
      if (entry && entry->MapId() == forcedId) return &*entry;
    }
    return nullptr;
  }

  std::vector<const GameModeMapEntry*> candidates;
  for (const auto& entry : maps_) {
    if (entry && entry->Weight() > 0.0f && !IsBlank(entry->ScenePath())) {
      candidates.push_back(&*entry);
    }
  }
  if (candidates.empty()) return nullptr;

  if (candidates.size() >= 2 && !IsBlank(previousId)) {
    const auto isPrevious = [&](const GameModeMapEntry* e) { return e->MapId() == previousId; };
    // When every candidate has the previous id, erasing would empty the list, so the repeat is
    // allowed.
    if (!std::all_of(candidates.begin(), candidates.end(), isPrevious)) {
      std::erase_if(candidates, isPrevious);
    }
  }

  double total = 0.0;
  for (const GameModeMapEntry* c : candidates) total += c->Weight();
  std::optional<engine::math::Random> own;
  if (!generator) generator = &own.emplace();
  // Weights 1 and 3 with a draw of 0.5 give r = 2; the first entry leaves 1 and the second leaves
  // -2, so the second is picked.
  double r = total * generator->NextDouble();
  for (const GameModeMapEntry* c : candidates) {
    r -= c->Weight();
    if (r <= 0.0) return c;
  }
  // Catches a remainder that rounding could leave just above zero after the last subtraction.
  return candidates.back();
}

void GameModeMapPool::DescribeFields(engine::assets::FieldList<GameModeMapPool>& f) {
  f.Enum("modeKind", &GameModeMapPool::modeKind_, common::GameModeKind::Annihilation);
  f.Array("maps", &GameModeMapPool::maps_);
}

}  // namespace brasswold::maps
