// How consumers view their command source.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/input/command_source.h"

namespace {

using brasswold::input::ClampMoveCommand;
using brasswold::input::CommandSourceBinding;
using brasswold::input::ITankCommandSource;
using brasswold::input::ITankDiscreteActionSource;
using brasswold::input::TankDiscreteAction;
using engine::Vector2;
using engine::Vector3;
using engine::core::Component;
using engine::core::GameObject;

// Binds a CommandSourceBinding to small hand-fed components and checks which views it offers: the
// component itself, its continuous commands and its discrete actions. Feed implements the
// continuous interface alone, and TouchFeed adds the discrete one. Tests set the public fields
// directly, then read them back through the binding, so no input device is involved.
class Feed : public Component, public ITankCommandSource {
 public:
  Vector2 Move() const override { return move; }
  Vector2 AimScreenPosition() const override { return {}; }
  bool HasAimInput() const override { return false; }
  Vector3 AimWorldPosition() const override { return {}; }
  bool HasWorldAim() const override { return false; }
  bool FireHeld() const override { return fire; }
  bool UltimatePressed() const override { return false; }
  Vector2 move{0, 0};
  bool fire = false;
};

class TouchFeed : public Feed, public ITankDiscreteActionSource {
 public:
  // Hands out a pending action once. A request for another action leaves it waiting: with Primary
  // pending, Ultimate gets false, Primary gets true, and a second Primary gets false.
  bool TryConsumeAction(TankDiscreteAction action) override {
    if (!pending || action != pendingAction) return false;
    pending = false;
    return true;
  }
  bool pending = false;
  TankDiscreteAction pendingAction = TankDiscreteAction::Primary;
};

class NotASource : public Component {};

class Commands : public ::testing::Test {
 protected:
  void SetUp() override { engine::core::Runtime::Reset(); }
  void TearDown() override { engine::core::Runtime::Reset(); }
};

TEST_F(Commands, AComponentThatIsNoSourceGivesEmptyViews) {
  auto* other = GameObject::Create("Combatant")->AddComponent<NotASource>();
  CommandSourceBinding binding(other);
  // The component stays bound even though it is no source; the binding's truth value is still
  // false.
  EXPECT_EQ(binding.behaviour(), other);
  EXPECT_EQ(binding.source(), nullptr);
  EXPECT_EQ(binding.discrete(), nullptr);
  EXPECT_FALSE(binding);
}

TEST_F(Commands, KeyboardLikeSourcesHaveNoDiscreteView) {
  auto* feed = GameObject::Create("Combatant")->AddComponent<Feed>();
  feed->fire = true;
  CommandSourceBinding binding(feed);
  ASSERT_TRUE(binding);
  EXPECT_TRUE(binding.source()->FireHeld());
  EXPECT_EQ(binding.discrete(), nullptr);
}

TEST_F(Commands, TouchSourcesOfferBothViewsAndRebindingReplacesThem) {
  GameObject* combatant = GameObject::Create("Combatant");
  auto* touch = combatant->AddComponent<TouchFeed>();
  auto* keyboard = combatant->AddComponent<Feed>();
  CommandSourceBinding binding(touch);
  touch->pending = true;
  // The mismatched request goes first, to show that it does not use up the pending Primary.
  EXPECT_FALSE(binding.discrete()->TryConsumeAction(TankDiscreteAction::Ultimate));
  EXPECT_TRUE(binding.discrete()->TryConsumeAction(TankDiscreteAction::Primary));
  // Both feeds sit on one GameObject, so the binding has to follow the component it was given. The
  // old discrete view must go too, or touch actions would still be read after the switch.
  binding.Bind(keyboard);
  EXPECT_EQ(binding.source(), keyboard);
  EXPECT_EQ(binding.discrete(), nullptr);
}

TEST_F(Commands, ADestroyedSourceReadsAsNone) {
  auto* feed = GameObject::Create("Combatant")->AddComponent<TouchFeed>();
  CommandSourceBinding binding(feed);
  // No frame is stepped before the reads, so the views must turn null at once, the component
  // included.
  GameObject::Destroy(feed);
  EXPECT_EQ(binding.source(), nullptr);
  EXPECT_EQ(binding.discrete(), nullptr);
  EXPECT_EQ(binding.behaviour(), nullptr);
}

TEST_F(Commands, CopiesFollowTheirOwnSource) {
  GameObject* combatant = GameObject::Create("Combatant");
  auto* feed = combatant->AddComponent<Feed>();
  CommandSourceBinding binding(feed);
  GameObject* copy = engine::core::Instantiate(combatant);
  engine::core::RefRemap map;
  // The binding is a local outside the copied object, so it is remapped by hand. The original feed
  // is still alive, and the binding must leave it for the copy.
  map.Add(feed, copy->GetComponent<Feed>());
  binding.RemapReferences(map);
  EXPECT_EQ(binding.source(), copy->GetComponent<Feed>());
}

TEST(MoveCommand, LongerThanOneIsScaledToOne) {
  const Vector2 full = ClampMoveCommand({2, 0});
  EXPECT_FLOAT_EQ(full.x, 1);
  EXPECT_FLOAT_EQ(full.y, 0);
  // Length 1.414 comes down to 1, about 0.707 on each axis, so diagonals are no faster.
  const Vector2 diagonal = ClampMoveCommand({1, 1});
  EXPECT_NEAR(glm::length(diagonal), 1.0f, 1e-6f);
  // Length 0.5 is kept, not stretched to 1, so a half-pushed stick stays a partial command.
  const Vector2 partial = ClampMoveCommand({0.3f, 0.4f});
  EXPECT_FLOAT_EQ(partial.x, 0.3f);
  EXPECT_FLOAT_EQ(partial.y, 0.4f);
}

}  // namespace
