// Destructible obstacles: shot to zero they show their wreck, stop blocking shots and walkers,
// and play one explosion and one destruction cue; they stay broken until enabled again alive.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/bots/bot_navigation_planner.h"
#include "game/combat/health.h"
#include "game/cover/bush_patch_builder.h"
#include "game/cover/destructible_obstacle.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/pooled_combat_vfx.h"
#include "tests/game/cover/bush_fixture.h"

namespace brasswold::maps::testing {
namespace {

namespace physics = engine::physics;
using vfx::CombatVfxType;

// Breaks obstacles by damaging their Health and checks what follows: the intact look gives way to
// the wreck, the colliders switch off and one pooled explosion plays. Playing and Blocks judge the
// result from the scene, by searching for running effects and casting a ray, next to the checks on
// the obstacle's own state. No test here advances a frame, because breaking happens inside the
// ApplyDamage call.
class ObstacleTest : public BushTest {
 protected:
  // The effects playing now (a pool lends its instances out into the scene).
  static std::vector<vfx::PooledCombatVfx*> Playing() {
    // The search can also find instances at rest, so IsPlaying decides which ones count.
    std::vector<vfx::PooledCombatVfx*> playing;
    for (auto* effect : engine::core::FindObjectsByType<vfx::PooledCombatVfx>()) {
      if (effect->IsPlaying()) playing.push_back(effect);
    }
    return playing;
  }
  static bool Blocks(Vector3 from, Vector3 direction, float distance) {
    // No frame runs between placing objects and casting the ray, so the physics world must be
    // given the current transforms first.
    physics::Physics::SyncTransforms();
    // Triggers are ignored: only solid colliders block a shot.
    return physics::Physics::Raycast(from, direction, distance, physics::kAllLayers,
                                     physics::QueryTriggerInteraction::Ignore);
  }
  // A solid block whose foot is centred at `base`.
  static GameObject* Block(Vector3 base, Vector3 size) {
    GameObject* g = GameObject::Create("Wall");
    // The box is centred on its object, so the object is lifted by half the height: a 2 m block on
    // base 0 has its centre at y = 1 and spans 0 to 2.
    g->transform().SetPosition(base + Vector3(0, size.y / 2, 0));
    g->AddComponent<physics::BoxCollider>()->SetSize(size);
    return g;
  }
};

TEST_F(ObstacleTest, ShotToZeroItShowsItsWreckAndPlaysOneExplosion) {
  cover::DestructibleObstacle* crate = cover::BuildDestructibleObstacle(nullptr, Vector3(3, 0, 1));
  ASSERT_NE(crate, nullptr);
  combat::Health* health = crate->Health();
  ASSERT_NE(health, nullptr);
  EXPECT_FLOAT_EQ(health->MaxHealth(), cover::kCrateHealth);
  ASSERT_NE(crate->IntactVisual(), nullptr);
  ASSERT_NE(crate->DestroyedVisual(), nullptr);
  ASSERT_FALSE(crate->Colliders().empty());
  EXPECT_TRUE(crate->IntactVisual()->activeSelf());
  EXPECT_FALSE(crate->DestroyedVisual()->activeSelf());
  auto* pool = crate->GetComponent<vfx::CombatVfxPool>();
  ASSERT_NE(pool, nullptr);
  // Taken before the break and required to be above zero, as the test later expects exactly one
  // instance fewer.
  const int idle = pool->TypedIdleCount(CombatVfxType::Explosion);
  ASSERT_GT(idle, 0);
  int breaks = 0;
  auto subscription = crate->Broken.Subscribe([&] { ++breaks; });

  // Leaves one point of health: a damaged crate must still look whole and not be destroyed.
  health->ApplyDamage(cover::kCrateHealth - 1.0f, nullptr);
  EXPECT_FALSE(crate->IsDestroyed());
  EXPECT_TRUE(crate->IntactVisual()->activeSelf());
  // 50 damage against the last point, so the overkill must still count as a single break.
  health->ApplyDamage(50.0f, nullptr);
  EXPECT_TRUE(crate->IsDestroyed());
  EXPECT_FALSE(crate->IntactVisual()->activeSelf());
  EXPECT_TRUE(crate->DestroyedVisual()->activeSelf());
  // All the colliders go off, since a single one left on would keep blocking over the wreck.
  for (const auto& collider : crate->Colliders()) EXPECT_FALSE(collider->enabled());
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Explosion), idle - 1);
  const auto playing = Playing();
  ASSERT_EQ(playing.size(), 1u);
  // The effect plays at the crate's own x and z, 0.4 m above its foot, at a scale of 0.8.
  const Vector3 at = playing.front()->transform().position();
  EXPECT_NEAR(at.x, 3.0f, 1e-4f);
  EXPECT_NEAR(at.y, 0.4f, 1e-4f);
  EXPECT_NEAR(at.z, 1.0f, 1e-4f);
  EXPECT_NEAR(playing.front()->transform().lossyScale().x, 0.8f, 1e-4f);
  // With no visibility owner the explosion is tied to no combatant, unlike an effect attached to
  // an enemy that may be hidden.
  EXPECT_EQ(playing.front()->VisibilityOwner(), nullptr);

  // Shooting the wreck raises no second death: nothing more plays.
  health->ApplyDamage(50.0f, nullptr);
  // Further damage finds the health already at zero, so Broken is not raised again and the pool
  // lends out nothing more.
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Explosion), idle - 1);
}

TEST_F(ObstacleTest, TheWreckLetsShotsAndWalkersThrough) {
  // A long wall with a gap that a barrel plugs: no way around within the planner's reach.
  Block(Vector3(0, 0, 21), Vector3(1, 2, 40));
  // The walls run from z = 1 to 41 and from -41 to -1, leaving a gap 2 m wide around the barrel at
  // the origin.
  Block(Vector3(0, 0, -21), Vector3(1, 2, 40));
  cover::DestructibleObstacleOptions options;
  options.style = cover::ObstacleStyle::Barrel;
  cover::DestructibleObstacle* barrel =
      cover::BuildDestructibleObstacle(nullptr, Vector3(0), options);
  EXPECT_FLOAT_EQ(barrel->Health()->MaxHealth(), cover::kBarrelHealth);
  bots::BotNavigationPlanner planner;
  std::vector<Vector3> route;
  const Vector3 from(-4, 0, 0), to(4, 0, 0);
  const physics::LayerMask mask = physics::AllLayersExcept(2);

  // The ray runs 8 m at a height of 0.9 m, from x = -4 to x = 4, right through the barrel's place.
  EXPECT_TRUE(Blocks(Vector3(-4, 0.9f, 0), Vector3(1, 0, 0), 8));
  // Start and goal lie on opposite sides of the wall, so with the gap plugged no route is found.
  // This shows that the later success comes from the broken barrel.
  EXPECT_FALSE(planner.TryFind(from, to, nullptr, mask, route, 1));

  barrel->Health()->ApplyDamage(1000.0f, nullptr);
  EXPECT_FALSE(Blocks(Vector3(-4, 0.9f, 0), Vector3(1, 0, 0), 8));
  // The planner is the same one that failed before, so it must see the colliders as they are now
  // and not repeat its earlier answer.
  ASSERT_TRUE(planner.TryFind(from, to, nullptr, mask, route, 1));
  // The gap ends at z = 1 and -1; a route around the wall would have points far beyond that.
  for (const Vector3& p : route) EXPECT_LT(std::abs(p.z), 1.0f);  // straight through the gap
}

TEST_F(ObstacleTest, EnablingAgainKeepsItBrokenUntilItsHealthIsWhole) {
  cover::DestructibleObstacle* crate = cover::BuildDestructibleObstacle(nullptr, Vector3(0));
  auto* pool = crate->GetComponent<vfx::CombatVfxPool>();
  crate->Health()->ApplyDamage(1000.0f, nullptr);
  // Read after the break, so the explosion already lent out is not in this number; any change from
  // here on would be a second one.
  const int idle = pool->TypedIdleCount(CombatVfxType::Explosion);
  // Each enabling sets the look anew from the health, which is still zero, so the wreck has to
  // come back.
  crate->SetEnabled(false);
  crate->SetEnabled(true);
  EXPECT_FALSE(crate->IntactVisual()->activeSelf());
  EXPECT_TRUE(crate->DestroyedVisual()->activeSelf());
  EXPECT_FALSE(crate->Colliders().front()->enabled());
  // Switching the whole object off and on takes the same path as switching the component.
  crate->gameObject()->SetActive(false);
  crate->gameObject()->SetActive(true);
  EXPECT_TRUE(crate->DestroyedVisual()->activeSelf());
  EXPECT_EQ(pool->TypedIdleCount(CombatVfxType::Explosion), idle);  // re-showing plays nothing

  // Refilling alone does not rebuild it; enabling it alive does.
  crate->Health()->ResetHealth();
  // The obstacle does not follow its health upwards: the refill changes nothing until the next
  // enabling.
  EXPECT_FALSE(crate->IntactVisual()->activeSelf());
  crate->SetEnabled(false);
  crate->SetEnabled(true);
  EXPECT_TRUE(crate->IntactVisual()->activeSelf());
  EXPECT_FALSE(crate->DestroyedVisual()->activeSelf());
  // The collider has to return together with the look, or shots would pass through a crate that
  // seems whole.
  EXPECT_TRUE(crate->Colliders().front()->enabled());
  // And it breaks again.
  crate->Health()->ApplyDamage(1000.0f, nullptr);
  // Rebuilding must leave the obstacle listening for the next death.
  EXPECT_TRUE(crate->DestroyedVisual()->activeSelf());
}

TEST_F(ObstacleTest, MissingPartsAreSkippedSilently) {
  // Starts before any object exists, so that messages from the setup are caught too.
  engine::core::LogCapture log;
  GameObject* root = GameObject::Create("Bare");
  auto* health = root->AddComponent<combat::Health>(10.0f);
  GameObject* a = GameObject::Create("A", root);
  GameObject* b = GameObject::Create("B", root);
  auto* kept = a->AddComponent<physics::BoxCollider>();
  auto* removed = b->AddComponent<physics::BoxCollider>();
  auto* obstacle = root->AddComponent<cover::DestructibleObstacle>();
  // The collider that is about to vanish stands first in the list, so the obstacle has to get past
  // it to reach the one that is kept. Both looks, the effects and the sound are null as well.
  obstacle->Configure(health, nullptr, nullptr, {removed, kept}, nullptr, nullptr);
  // Destroyed after Configure, so the obstacle is left with an entry whose component is gone.
  GameObject::Destroy(removed);
  health->ApplyDamage(10.0f, nullptr);
  EXPECT_TRUE(obstacle->IsDestroyed());
  EXPECT_FALSE(kept->enabled());
  EXPECT_EQ(log.Count(engine::core::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::core::LogLevel::Warning), 0u);

  // Without a health it never breaks and shows itself whole.
  GameObject* other = GameObject::Create("Unbreakable");
  GameObject* look = GameObject::Create("Look", other);
  GameObject* wreck = GameObject::Create("Wreck", other);
  auto* unbreakable = other->AddComponent<cover::DestructibleObstacle>();
  // With a null health there is no death to listen to, and enabling has to treat the obstacle as
  // alive.
  unbreakable->Configure(nullptr, look, wreck, {}, nullptr, nullptr);
  // Off and on again makes the obstacle apply its look, which shows the whole model and hides the
  // wreck.
  unbreakable->SetEnabled(false);
  unbreakable->SetEnabled(true);
  EXPECT_FALSE(unbreakable->IsDestroyed());
  EXPECT_TRUE(look->activeSelf());
  EXPECT_FALSE(wreck->activeSelf());
}

TEST_F(ObstacleTest, ConfiguringMovesTheDeathHandlerToTheNewHealth) {
  GameObject* root = GameObject::Create("Swap");
  auto* first = root->AddComponent<combat::Health>(10.0f);
  GameObject* second = GameObject::Create("Second");
  // The second health sits on another object, so that the two can be killed independently.
  auto* other = second->AddComponent<combat::Health>(10.0f);
  GameObject* look = GameObject::Create("Look", root);
  auto* obstacle = root->AddComponent<cover::DestructibleObstacle>();
  obstacle->Configure(first, look, nullptr, {}, nullptr, nullptr);
  // The second call has to detach from the first health before it attaches to the new one.
  obstacle->Configure(other, look, nullptr, {}, nullptr, nullptr);
  // Killing the old health must leave the look alone; a handler left behind would break the
  // obstacle here.
  first->ApplyDamage(10.0f, nullptr);
  EXPECT_TRUE(look->activeSelf());
  other->ApplyDamage(10.0f, nullptr);
  EXPECT_FALSE(look->activeSelf());
  EXPECT_EQ(first->Died.handlerCount(), 0u);
}

TEST_F(ObstacleTest, AnExistingPropBecomesBreakableWithItsOwnLook) {
  GameObject* prop = GameObject::Create("Crate 1");
  // A 1.5 m cube centred at y = 0.75 stands with its foot on y = 0.
  prop->transform().SetPosition(Vector3(2, 0.75f, 2));
  prop->AddComponent<physics::BoxCollider>()->SetSize(Vector3(1.5f));
  GameObject* model =
      engine::render::CreatePrimitive(engine::render::PrimitiveType::Box, "Model", prop);
  model->transform().SetLocalScale(Vector3(1.5f));
  GameObject* band =
      engine::render::CreatePrimitive(engine::render::PrimitiveType::Box, "Band", prop);
  cover::DestructibleObstacle* obstacle = cover::MakeDestructible(prop, 250.0f);
  ASSERT_NE(obstacle, nullptr);
  // Both children of the prop move under the intact look, in their old order, so one switch hides
  // them together.
  EXPECT_EQ(obstacle->IntactVisual()->transform().childCount(), 2u);
  EXPECT_EQ(obstacle->IntactVisual()->transform().GetChild(0)->gameObject(), model);
  EXPECT_EQ(obstacle->IntactVisual()->transform().GetChild(1)->gameObject(), band);
  // The model gets a new parent but keeps its place in the world.
  EXPECT_NEAR(model->transform().position().y, 0.75f, 1e-5f);  // stays where it stood
  // The prop's own box is taken over as the collider to switch off; no second one is added.
  ASSERT_EQ(obstacle->Colliders().size(), 1u);
  EXPECT_FLOAT_EQ(obstacle->Health()->MaxHealth(), 250.0f);
  ASSERT_NE(prop->GetComponent<audio::CombatAudioEmitter>(), nullptr);
  // The wreck has no colliders of its own.
  std::vector<physics::Collider*> wreckColliders;
  // The wreck is still switched off at this point, so inactive objects have to be searched too, or
  // the list would be empty for the wrong reason.
  obstacle->DestroyedVisual()->GetComponentsInChildren(wreckColliders, true);
  EXPECT_TRUE(wreckColliders.empty());
  // The prop's origin is at its centre, so the wreck is set 0.75 m lower to lie at its foot.
  EXPECT_NEAR(obstacle->DestroyedVisual()->transform().position().y, 0.0f, 1e-4f);  // on the ground
  obstacle->Health()->ApplyDamage(250.0f, nullptr);
  // The model is hidden through its parent, so the test asks for its state in the hierarchy and
  // not for its own switch.
  EXPECT_FALSE(model->activeInHierarchy());
  EXPECT_TRUE(obstacle->DestroyedVisual()->activeInHierarchy());
}

TEST_F(ObstacleTest, ObstaclesCanShareOneEffectPool) {
  GameObject* effects = GameObject::Create("Obstacle Effects");
  vfx::CombatVfxPool* shared = cover::AddObstacleEffects(effects);
  cover::DestructibleObstacleOptions options;
  // Given a shared pool, the builder adds none of its own, as the missing component below shows.
  options.sharedEffects = shared;
  cover::DestructibleObstacle* a =
      cover::BuildDestructibleObstacle(nullptr, Vector3(-5, 0, 0), options);
  cover::DestructibleObstacle* b =
      cover::BuildDestructibleObstacle(nullptr, Vector3(5, 0, 0), options);
  EXPECT_EQ(a->GetComponent<vfx::CombatVfxPool>(), nullptr);
  a->Health()->ApplyDamage(1000.0f, nullptr);
  b->Health()->ApplyDamage(1000.0f, nullptr);
  // The second explosion must not take the first one's instance: the shared pool holds two, and
  // both play at once.
  EXPECT_EQ(Playing().size(), 2u);
  EXPECT_EQ(shared->TypedInstanceCount(CombatVfxType::Explosion), 2);
}

}  // namespace
}  // namespace brasswold::maps::testing
