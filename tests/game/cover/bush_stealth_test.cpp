// Concealment in a match: who sees whom, the reveals, what the bush system is built from, and
// how a combatant's concealment follows its lives and its model.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/core.h"
#include "game/cover/bush_patch_builder.h"
#include "game/maps/map_meshes.h"
#include "tests/game/cover/bush_fixture.h"

namespace brasswold::maps::testing {
namespace {

// Builds a match of four bodies around one bush patch and asks IsVisibleTo who sees whom as they
// move, attack, get hurt and die. SetUp lays the patch and BuildFour then makes the bodies and the
// match, so a test that wants other grass or other settings changes them before the match is
// complete. Moves, raised events and damage are answered by the very next query with no frame
// between; Step serves to let the reveal times run.
class BushStealthTest : public BushTest {
 protected:
  // A 3 x 3 patch around the origin: its volumes cover x and z from -3 to 3.
  void SetUp() override {
    BushTest::SetUp();
    // The patch has to stand before the match is built, since the bush system takes its volumes
    // from the grass it finds then. Tests that want different grass destroy this one first.
    patch = cover::BuildBushPatch(nullptr, Vector3(0), 3, 3);
  }

  // Red hides at the origin; Blue (the player) and a second blue watch from afar; a red
  // teammate stands in the open.
  void BuildFour() {
    // The three others stand 12 m from the hider, three times the 4 m at which an enemy sees into
    // a bush, so that nobody reveals it by being near. Only Player is made with the third argument
    // true, and it becomes the match's local observer.
    hider = MakeBody("Hider", TeamId::Red, false, Vector3(0));
    player = MakeBody("Player", TeamId::Blue, true, Vector3(12, 0, 0));
    watcher = MakeBody("Watcher", TeamId::Blue, false, Vector3(0, 0, 12));
    mate = MakeBody("Mate", TeamId::Red, false, Vector3(-12, 0, 0));
    BuildMatch({&player, &hider, &watcher, &mate});
  }

  GameObject* patch = nullptr;
  Body hider, player, watcher, mate;
};

TEST_F(BushStealthTest, TheMatchGivesEveryCombatantAConfiguredConcealment) {
  BuildFour();
  cover::BushStealthWorld* world = World();
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->Volumes(), nullptr);
  // Each of the 3 x 3 tiles gives one volume and one entry for the fading grass.
  EXPECT_EQ(world->Volumes()->Count(), 9);
  EXPECT_EQ(world->GrassPresentation()->EntryCount(), 9);
  EXPECT_EQ(world->LocalObserver(), player.match);
  for (const Body* b : {&hider, &player, &watcher, &mate}) {
    ASSERT_NE(b->stealth(), nullptr);
    // The concealment the match uses must be the component on the object itself, or events and
    // queries would work on different states.
    EXPECT_EQ(b->stealth(), b->object->GetComponent<cover::BushStealth>());
    EXPECT_EQ(b->stealth()->Combatant(), b->match);
    EXPECT_EQ(b->stealth()->World(), world);
  }
  EXPECT_TRUE(hider.stealth()->IsInBush());
  EXPECT_TRUE(hider.stealth()->IsConcealed());
  EXPECT_FALSE(player.stealth()->IsInBush());
}

TEST_F(BushStealthTest, WhoSeesAConcealedCombatant) {
  BuildFour();
  struct Case {
    const char* what;
    Vector3 watcherAt;
    bool watcherAlive;
    bool sees;
  };
  // The rows share one watcher that is never revived, so the dead one must come last. At (4, 3, 0)
  // it is 5 m away in space but 4 m on the ground: height does not count, and the limit itself
  // still sees. Both 4 and 4.01 lie outside the patch, which ends at 3, so there the distance
  // alone decides.
  const Case cases[] = {
      {"an enemy far away", {0, 0, 12}, true, false},
      {"an enemy exactly 4 m away, higher up", {4, 3, 0}, true, true},
      {"an enemy 4.01 m away", {4.01f, 0, 0}, true, false},
      {"an enemy inside the same bush", {1, 0, 1}, true, true},
      {"a dead enemy next to it", {1, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    watcher.Place(c.watcherAt);
    if (!c.watcherAlive) watcher.health->ApplyDamage(1000.0f, nullptr);
    EXPECT_EQ(hider.match->IsVisibleTo(watcher.match), c.sees);
  }
  // A teammate, the combatant itself and nobody in particular always see it.
  EXPECT_TRUE(hider.match->IsVisibleTo(mate.match));
  EXPECT_TRUE(hider.match->IsVisibleTo(hider.match));
  // A null observer stands for no particular viewer and gets no concealment check, only the check
  // that the combatant is alive, as the last lines show.
  EXPECT_TRUE(hider.match->IsVisibleTo(nullptr));
  EXPECT_FALSE(hider.match->IsVisibleTo(player.match));
  // The same question asked for the local player, so it has to agree with the query for player
  // above.
  EXPECT_FALSE(hider.stealth()->IsLocallyVisible());
  // Out of the bush, it is seen by everyone.
  hider.Place(Vector3(20, 0, 20));
  EXPECT_TRUE(hider.match->IsVisibleTo(player.match));
  // Dead, by nobody.
  hider.health->ApplyDamage(1000.0f, nullptr);
  // Death comes before the team rule: even the teammate that saw it in the bush no longer does.
  EXPECT_FALSE(hider.match->IsVisibleTo(mate.match));
  EXPECT_FALSE(hider.match->IsVisibleTo(nullptr));
}

TEST_F(BushStealthTest, EveryAttackAndEveryHitRevealsForOneSecond) {
  BuildFour();
  struct Source {
    const char* what;
    std::function<void()> act;
  };
  // The first three sources are events the hider raises itself; the last arrives through its
  // health. All four must lead to the same reveal.
  const Source sources[] = {
      {"the weapon fires", [&] { hider.weapon->Fired.Raise(); }},
      {"an offensive ability", [&] { hider.abilities->OffensiveAction.Raise(); }},
      {"the rocket barrage fires", [&] { hider.barrage->Fired.Raise(); }},
      {"a hit", [&] { hider.health->ApplyDamage(5.0f, watcher.object); }},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.what);
    // Clears what the previous source left, so that each one starts from a hidden combatant and
    // proves its own reveal.
    hider.stealth()->ResetState();
    Step(5);
    ASSERT_FALSE(hider.match->IsVisibleTo(player.match));
    s.act();
    EXPECT_TRUE(hider.match->IsVisibleTo(player.match));
    // A reveal suspends the concealment but not the stay in the bush, which is why hiding resumes
    // later without any move.
    EXPECT_FALSE(hider.stealth()->IsConcealed());
    EXPECT_TRUE(hider.stealth()->IsInBush());
    // A step is 0.02 s: 48 steps make 0.96 s, just inside the reveal, and 3 more make 1.02 s, just
    // past it.
    Step(48);  // 0.96 s later
    EXPECT_TRUE(hider.match->IsVisibleTo(player.match));
    Step(3);  // past the second
    EXPECT_FALSE(hider.match->IsVisibleTo(player.match));
  }
}

TEST_F(BushStealthTest, RevealsAddUpAndAHarmlessHitRevealsNothing) {
  BuildFour();
  Step(5);
  // Zero damage must not start the reveal, although the call names an attacker.
  hider.health->ApplyDamage(0.0f, watcher.object);
  EXPECT_FALSE(hider.match->IsVisibleTo(player.match));
  const float hitAt = static_cast<float>(engine::core::Time::time());
  hider.health->ApplyDamage(5.0f, watcher.object);
  Step(25);  // half a second later it fires
  hider.weapon->Fired.Raise();
  // Hits and attacks keep separate end times. Firing at 0.5 s sets the attack end to 1.5 s and
  // leaves the damage end at 1.0 s; the combatant is seen while either one runs.
  EXPECT_NEAR(hider.stealth()->Reveal().DamageUntil(), hitAt + 1.0f, 1e-4f);
  EXPECT_NEAR(hider.stealth()->Reveal().AttackUntil(), hitAt + 1.5f, 1e-3f);
  // 25 + 40 steps are 1.3 s, when only the attack reveal still holds. The next 12 bring it to 1.54
  // s, past both.
  Step(40);  // 1.3 s after the hit
  EXPECT_TRUE(hider.match->IsVisibleTo(player.match));
  Step(12);
  EXPECT_FALSE(hider.match->IsVisibleTo(player.match));
  // A dead combatant's attacks reveal nothing (there is nothing left to see).
  hider.health->ApplyDamage(1000.0f, nullptr);
  hider.weapon->Fired.Raise();
  EXPECT_EQ(hider.stealth()->Reveal().AttackUntil(), cover::BushRevealState::kNever);
}

TEST_F(BushStealthTest, ANewLifeAndADeathClearTheReveals) {
  BuildFour();
  hider.weapon->Fired.Raise();
  ASSERT_TRUE(hider.match->IsVisibleTo(player.match));
  // The new life begins in the same bush, so it is hidden at once instead of inheriting the rest
  // of the second.
  hider.match->ResetRuntimeState();
  EXPECT_FALSE(hider.match->IsVisibleTo(player.match));
  // A hit without a source still counts as a hit and sets the damage time.
  hider.health->ApplyDamage(5.0f, nullptr);
  ASSERT_NE(hider.stealth()->Reveal().DamageUntil(), cover::BushRevealState::kNever);
  // The killing blow is itself a hit, so the reset has to win over the reveal that this same
  // damage could start.
  hider.health->ApplyDamage(1000.0f, nullptr);  // the death resets the concealment
  EXPECT_EQ(hider.stealth()->Reveal().DamageUntil(), cover::BushRevealState::kNever);
}

TEST_F(BushStealthTest, ADeactivatedTileRevealsItsOccupantAtOnce) {
  // A single tile takes the patch's place, so that switching it off leaves the hider no other
  // volume to stand in.
  GameObject::Destroy(patch);
  GameObject* tile = cover::BuildGrassTile(nullptr, Vector3(0));
  BuildFour();
  ASSERT_FALSE(hider.match->IsVisibleTo(player.match));
  tile->SetActive(false);
  EXPECT_TRUE(hider.match->IsVisibleTo(player.match));
  EXPECT_FALSE(hider.stealth()->IsInBush());
  // The volume is known from the time the match was built and counts again when its tile returns;
  // nothing is configured anew.
  tile->SetActive(true);
  EXPECT_FALSE(hider.match->IsVisibleTo(player.match));
  GameObject::Destroy(tile);
  EXPECT_TRUE(hider.match->IsVisibleTo(player.match));
}

TEST_F(BushStealthTest, InAFreeForAllNobodySeesIntoAnothersBush) {
  BuildFour();
  // The mode changes after the match is built, so team relations must be read at the time of the
  // query and not kept from the setup.
  teams->SetMode(common::GameModeKind::SoloFFA);
  EXPECT_FALSE(hider.match->IsVisibleTo(mate.match));
  // At x = -3.5 the former teammate is outside the patch, whose edge is at -3, but within 4 m: it
  // now sees by distance, as an enemy would.
  mate.Place(Vector3(-3.5f, 0, 0));
  EXPECT_TRUE(hider.match->IsVisibleTo(mate.match));
  // The bush hides a blue from blue too.
  player.Place(Vector3(2, 0, 2));
  // The watcher is about 10.2 m away, too far to see in, and sharing the blue team no longer
  // helps.
  EXPECT_FALSE(player.match->IsVisibleTo(watcher.match));
}

TEST_F(BushStealthTest, ARadiusOfMinusOneSeesOnlyFromTheSameSpot) {
  auto settings = std::make_shared<cover::BushStealthSettings>();
  settings->ConfigureReveal(-1.0f, 1.0f, 1.0f);
  // The override replaces the settings as a whole, so the grass meshes and the tile volume have to
  // be given too. The extents of 1 make a tile 2 m wide, and three of them span -3 to 3.
  settings->ConfigureGrass(
      {MapMeshes::GrassTile(0), MapMeshes::GrassTile(1)},
      engine::Bounds::FromCenterExtents(Vector3(0, 1, 0), Vector3(1, 1.5f, 1)));
  // Must come before BuildFour, which builds the bush system from the settings found under this
  // name.
  engine::assets::Resources::Override(cover::BushStealthSettings::ResourceName, settings);
  BuildFour();
  watcher.Place(Vector3(0.01f, 0, 0));
  // One centimetre is already too far, and standing in the same bush does not help either.
  EXPECT_FALSE(hider.match->IsVisibleTo(watcher.match));
  // Two metres straight above is a ground distance of zero, the one place from which this radius
  // still sees.
  watcher.Place(Vector3(0, 2, 0));
  EXPECT_TRUE(hider.match->IsVisibleTo(watcher.match));
}

TEST_F(BushStealthTest, ASceneWithoutGrassStillHasABushSystemThatHidesNobody) {
  GameObject::Destroy(patch);
  BuildFour();
  ASSERT_NE(World(), nullptr);
  // The volume set exists but is empty, so callers can ask it without a check for grass.
  EXPECT_EQ(World()->Volumes()->Count(), 0);
  EXPECT_EQ(World()->GrassPresentation()->EntryCount(), 0);
  EXPECT_FALSE(hider.stealth()->IsConcealed());
  EXPECT_TRUE(hider.match->IsVisibleTo(player.match));
  // The frame updates must also run with no grass entries to fade.
  Step(3);
  EXPECT_EQ(World()->GrassFadedRendererCount(), 0);
}

TEST_F(BushStealthTest, WithoutTheSettingsAssetNobodyIsEverConcealed) {
  engine::assets::Resources::Remove(cover::BushStealthSettings::ResourceName);
  BuildFour();
  EXPECT_EQ(World(), nullptr);
  // No part of the system is attached when the settings are missing, so visibility has to work
  // with a null concealment.
  EXPECT_EQ(hider.match->Concealment(), nullptr);
  EXPECT_EQ(hider.object->GetComponent<cover::BushStealth>(), nullptr);
  EXPECT_TRUE(hider.match->IsVisibleTo(player.match));
  EXPECT_TRUE(common::MatchLink::IsLocallyVisible(hider.object));
  hider.health->ApplyDamage(1000.0f, nullptr);
  // Hiding the dead belongs to the combatant, not to the bush system, and so holds without it.
  EXPECT_FALSE(hider.match->IsVisibleTo(player.match));
}

TEST_F(BushStealthTest, GrassBuiltAfterTheControllerIsConfiguredStillCounts) {
  // The arenas configure their controller inside the scene build; the bushes are taken when
  // the controller wakes, once the whole scene exists.
  GameObject::Destroy(patch);
  GameObject* late = nullptr;
  {
    // While the scope lives, the new objects do not wake. It has to close before World() is asked,
    // since the controller collects the grass on waking.
    engine::core::ConstructionScope scope;
    BuildFour();
    late = cover::BuildGrassTile(nullptr, Vector3(0));
  }
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(World()->Volumes()->Count(), 1);
  EXPECT_FALSE(hider.match->IsVisibleTo(player.match));
}

TEST_F(BushStealthTest, TheLocalPlayersViewFollowsConcealmentForEffectsAndAnimation) {
  BuildFour();
  EXPECT_FALSE(common::MatchLink::IsLocallyVisible(hider.object));
  // The mate is an enemy of the player but stands in the open, so it is shown.
  EXPECT_TRUE(common::MatchLink::IsLocallyVisible(mate.object));
  EXPECT_TRUE(common::MatchLink::IsLocallyVisible(player.object));
  // The player hidden in a bush still sees itself.
  player.Place(Vector3(2, 0, -2));
  EXPECT_TRUE(player.stealth()->IsConcealed());
  EXPECT_TRUE(common::MatchLink::IsLocallyVisible(player.object));
  // An object without a combatant counts as visible, so effects on plain scenery are not hidden.
  EXPECT_TRUE(common::MatchLink::IsLocallyVisible(patch));  // not a combatant
}

TEST_F(BushStealthTest, DisablingTheConcealmentResetsItAndEnablingListensAgain) {
  BuildFour();
  hider.weapon->Fired.Raise();
  // Disabling does two things: it drops the running reveal and stops listening to the weapon.
  hider.stealth()->SetEnabled(false);
  EXPECT_EQ(hider.stealth()->Reveal().AttackUntil(), cover::BushRevealState::kNever);
  hider.weapon->Fired.Raise();  // not listening
  EXPECT_EQ(hider.stealth()->Reveal().AttackUntil(), cover::BushRevealState::kNever);
  hider.stealth()->SetEnabled(true);
  hider.weapon->Fired.Raise();
  EXPECT_NE(hider.stealth()->Reveal().AttackUntil(), cover::BushRevealState::kNever);
  // Configuring again attaches once, not twice.
  const size_t listeners = hider.weapon->Fired.handlerCount();
  // A second handler would not show in the visibility, only in the handler count, so the count is
  // compared.
  cover::BushStealth::Conceal(*hider.match, World());
  EXPECT_EQ(hider.weapon->Fired.handlerCount(), listeners);
}

}  // namespace
}  // namespace brasswold::maps::testing
