#pragma once
// What combat, the hero presentation and the player's input ask of the match: hostility, teams,
// whether a combatant is alive, who can see it and whether it has won, which combatant a
// collider belongs to, and the match's roster. Every question takes a game object and looks the
// answer up on that object or its parents, the way the combat rules find a combatant behind a
// collider.
//
// The answers come from the match's own components (MatchCombatant, TeamMember, the match
// controller's hostility and its finished state), which provide them when the first of them is
// made; concealment provides its visibility answer the same way. Until then every question gets
// the answer of "no match" given with it below. Tests may install any answer to stand in for a
// match.

#include <functional>
#include <optional>

#include "engine/core/game_object.h"
#include "game/common/match_types.h"

namespace brasswold::common {

class MatchLink {
 public:
  using GameObject = engine::core::GameObject;
  using Visitor = std::function<void(GameObject* combatant)>;

  struct Answers {
    // When `owner` and `target` both belong to a match combatant and the owner's combatant is
    // bound to a match controller: the controller's IsHostile of the two. Otherwise none.
    std::function<std::optional<bool>(const GameObject* owner, const GameObject* target)>
        hostileInMatch;
    // The team of the team member on the object or its parents; None without one.
    std::function<TeamId(const GameObject* object)> teamOf;
    // Whether the match combatant on the object is alive; objects without one answer true.
    std::function<bool(const GameObject* combatant)> isAlive;
    // Whether the local player may see the combatant on this object: false only while its
    // concealment hides it. Objects without a combatant or concealment answer true.
    std::function<bool(const GameObject* combatant)> isLocallyVisible;
    // Whether a match of the scene has finished: from then on no shot deals damage, not even
    // one still in flight.
    std::function<bool()> matchOver;
    // Whether the combatant on this object has won: its match has finished and named it, or its
    // team, the winner. Objects without a combatant or a match answer false.
    std::function<bool(const GameObject* combatant)> hasWon;
    // The object carrying the match combatant on the object or its parents; none without one.
    std::function<GameObject*(const GameObject* object)> combatantOf;
    // Whether the combatant on `candidate` can be seen by the one on `observer`: its
    // concealment decides, and without one the living are seen. Objects without a combatant
    // answer true.
    std::function<bool(const GameObject* candidate, const GameObject* observer)> isVisibleTo;
    // Visits the objects of every combatant of the observer's match in roster order; nothing
    // when the observer has no combatant or its combatant no match.
    std::function<void(const GameObject* observer, const Visitor& visit)> forEachInMatch;
  };

  // Replaces the answers; an empty function keeps the match's own answer for that question.
  static void Install(Answers answers);
  // Drops every installed answer; the provided ones stay.
  static void Clear();
  // For the match and concealment: each non-empty function becomes that question's own answer.
  static void Provide(const Answers& answers);

  static std::optional<bool> HostileInMatch(const GameObject* owner, const GameObject* target);
  static TeamId TeamOf(const GameObject* object);
  static bool IsAlive(const GameObject* combatant);
  static bool IsLocallyVisible(const GameObject* combatant);
  static bool MatchOver();
  static bool HasWon(const GameObject* combatant);
  static GameObject* CombatantOf(const GameObject* object);
  static bool IsVisibleTo(const GameObject* candidate, const GameObject* observer);
  static void ForEachInMatch(const GameObject* observer, const Visitor& visit);
};

}  // namespace brasswold::common
