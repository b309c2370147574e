/*
 * Registers, for each listed path without a template, a factory that builds a bare rig of three
 * nested objects. Nothing is created at registration; the objects appear when the template is run
 * with a parent.
 */
#include "game/tanks/placeholder_rigs.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace brasswold::tanks {

const std::vector<std::string>& PlaceholderRigPaths() {
  // Allocated once and never deleted, so references to the list stay valid even while other
  // statics are destroyed at exit.
  static const std::vector<std::string>* paths = new std::vector<std::string>{
      "Brasswold/Rigs/Recruit",      "Brasswold/Rigs/Scout",         "Brasswold/Rigs/Alien",
      "Brasswold/Rigs/Fighter",      "Brasswold/Rigs/Bear",          "Brasswold/Rigs/Chemist",
      "Brasswold/Rigs/Chicken",      "Brasswold/Rigs/Cowboy",        "Brasswold/Rigs/Ranger",
      "Brasswold/Rigs/Hoodie",       "Brasswold/Rigs/Jester",        "Brasswold/Rigs/Knight",
      "Brasswold/Rigs/Ninja",        "Brasswold/Rigs/Robot",         "Brasswold/Rigs/Salaryman",
      "Brasswold/Rigs/Samurai",      "Brasswold/Rigs/Sniper",        "Brasswold/Rigs/Soldier",
      "Brasswold/Rigs/Spaceman",     "Brasswold/Rigs/Raider",        "Brasswold/Rigs/Veteran",
      "Brasswold/Rigs/TankHeavy",    "Brasswold/Rigs/TankArtillery", "Brasswold/Rigs/TankStriker",
      "Brasswold/Rigs/TankGuardian", "Brasswold/Rigs/TankBastion",
  };
  return *paths;
}

void RegisterPlaceholderRig(const std::string& path) {
  engine::core::Templates::Register(path, [](engine::core::GameObject* parent) {
    using engine::core::GameObject;
    GameObject* root = GameObject::Create("Rig", parent);
    GameObject* turret = GameObject::Create("Turret", root);
    turret->transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
    GameObject* muzzle = GameObject::Create("Muzzle", turret);
    // The offset is relative to the turret, so the muzzle sits at (0, 0.9, 0.6) from the root and
    // swings around as the turret turns.
    muzzle->transform().SetLocalPosition({0.0f, 0.0f, 0.6f});
    return root;
  });
}

void RegisterPlaceholderRigs() {
  for (const std::string& path : PlaceholderRigPaths()) {
    // Templates registered earlier are kept; calling RegisterPlaceholderRig directly skips this
    // check.
    if (!engine::core::Templates::Find(path)) RegisterPlaceholderRig(path);
  }
}

}  // namespace brasswold::tanks
