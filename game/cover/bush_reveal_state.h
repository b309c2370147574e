#pragma once
// The two reveal timers of one concealed combatant: until when its attacks and the hits it
// took give it away. Timers only ever grow, except by Reset.

#include <algorithm>
#include <limits>

namespace brasswold::cover {

class BushRevealState {
 public:
  static constexpr float kNever = -std::numeric_limits<float>::infinity();

  float AttackUntil() const { return attackUntil_; }
  float DamageUntil() const { return damageUntil_; }

  // Strictly before either timer.
  bool IsRevealed(float now) const { return now < attackUntil_ || now < damageUntil_; }
  void Attack(float now, float duration) {
    attackUntil_ = std::max(attackUntil_, now + std::max(0.0f, duration));
  }
  void Damage(float now, float duration) {
    damageUntil_ = std::max(damageUntil_, now + std::max(0.0f, duration));
  }
  void Reset() {
    attackUntil_ = kNever;
    damageUntil_ = kNever;
  }

 private:
  float attackUntil_ = kNever;
  float damageUntil_ = kNever;
};

}  // namespace brasswold::cover
