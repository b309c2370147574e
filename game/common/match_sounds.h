#pragma once
// The cues the match's own rules raise: hits taken, deaths, respawns, kills, picked-up gems and
// crates struck. The rules sit floors below sound, so they call through here; the audio
// service installs its cues when it starts, and until one does every cue is silent (headless
// runs and tests without sound).

#include "engine/math/types.h"

namespace brasswold::common {

class IMatchSounds {
 public:
  virtual ~IMatchSounds() = default;
  // `local`: the player's own combatant, which is heard first and never throttled.
  virtual void PlayDamage(engine::Vector3 position, bool local) = 0;
  virtual void PlayWallImpact(engine::Vector3 position, bool local) = 0;
  virtual void PlayDeath(engine::Vector3 position, bool local) = 0;
  virtual void PlayRespawn(engine::Vector3 position, bool local) = 0;
  // A kill by the player.
  virtual void PlayKill(engine::Vector3 position) = 0;
  virtual void PlayGem(engine::Vector3 position, bool local) = 0;
};

class MatchSounds {
 public:
  // None: every cue silent. The installed object must outlive its use.
  static void Install(IMatchSounds* sounds) { current_ = sounds; }

  static void PlayDamage(engine::Vector3 position, bool local) {
    if (current_) current_->PlayDamage(position, local);
  }
  static void PlayWallImpact(engine::Vector3 position, bool local) {
    if (current_) current_->PlayWallImpact(position, local);
  }
  static void PlayDeath(engine::Vector3 position, bool local) {
    if (current_) current_->PlayDeath(position, local);
  }
  static void PlayRespawn(engine::Vector3 position, bool local) {
    if (current_) current_->PlayRespawn(position, local);
  }
  static void PlayKill(engine::Vector3 position) {
    if (current_) current_->PlayKill(position);
  }
  static void PlayGem(engine::Vector3 position, bool local) {
    if (current_) current_->PlayGem(position, local);
  }

 private:
  static inline IMatchSounds* current_ = nullptr;
};

}  // namespace brasswold::common
