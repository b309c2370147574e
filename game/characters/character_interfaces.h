#pragma once
// Neutral views of a body and a loadout. Implemented by the tank definitions; callers use the
// definitions themselves.

#include <memory>
#include <string>

namespace engine::core {
class ObjectTemplate;
}
namespace brasswold::characters {
class TankDefinition;
class WeaponDefinition;
class AbilityDefinition;

class ICharacterStats {
 public:
  virtual ~ICharacterStats() = default;
  virtual float MaxHealth() const = 0;
  virtual float MoveSpeed() const = 0;
  virtual float Acceleration() const = 0;
};

class ICharacterLoadout {
 public:
  virtual ~ICharacterLoadout() = default;
  virtual const std::string& CharacterId() const = 0;
  virtual const std::shared_ptr<TankDefinition>& Tank() const = 0;
  virtual const std::shared_ptr<WeaponDefinition>& Weapon() const = 0;
  virtual const std::shared_ptr<AbilityDefinition>& Ultimate() const = 0;
  // The visual template, whose root carries the visual rig once instantiated.
  virtual const std::shared_ptr<engine::core::ObjectTemplate>& Visual() const = 0;
};

}  // namespace brasswold::characters
