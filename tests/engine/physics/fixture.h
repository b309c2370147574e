/*
 * Gives physics tests an empty world and short calls to fill it. The collider makers go through
 * one object maker, which creates, layers and places the object before the collider is added and
 * sized. No body is added, so the shapes are static until a test attaches one.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace engine::physics::testing {

using core::GameObject;

// Each test starts and ends with an empty runtime (and so an empty physics world).
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { core::Runtime::Reset(); }
  void TearDown() override { core::Runtime::Reset(); }

  static GameObject* Object(const std::string& name, Vector3 position, int layer = 0,
                            GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->SetLayer(layer);
    // With a parent the position is local to it; without one it is in world space.
    if (parent) {
      g->transform().SetLocalPosition(position);
    } else {
      g->transform().SetPosition(position);
    }
    return g;
  }
  static BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0,
                          GameObject* parent = nullptr) {
    auto* c = Object(name, position, layer, parent)->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
  }
  static SphereCollider* Sphere(const std::string& name, Vector3 position, float radius,
                                int layer = 0, GameObject* parent = nullptr) {
    auto* c = Object(name, position, layer, parent)->AddComponent<SphereCollider>();
    c->SetRadius(radius);
    return c;
  }
  // The height includes the round caps.
  static CapsuleCollider* Capsule(const std::string& name, Vector3 position, float radius,
                                  float height, int layer = 0, GameObject* parent = nullptr) {
    auto* c = Object(name, position, layer, parent)->AddComponent<CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(height);
    return c;
  }
};

// A null collider gives a readable name, so a failure message can also describe a miss.
inline std::string NameOf(const Collider* c) {
  return c ? c->gameObject()->name() : std::string("<none>");
}

}  // namespace engine::physics::testing
