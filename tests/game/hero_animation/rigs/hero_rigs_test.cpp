// The visual rigs: every hero and tank rig is registered under its loadout's path, carries the
// pivot, muzzle, sockets and animator graph the combat code and the hero animation look up,
// and every hero looks unlike every other.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "game/characters/character_catalog.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/hero_animation/hero_animator_graph.h"
#include "game/hero_animation/rigs/hero_rigs.h"
#include "game/tanks/tank_visual_rig.h"
#include "tests/fakes/combatant_fixture.h"

namespace brasswold::testing {
namespace {

using engine::anim::Animator;
using engine::anim::ParameterType;
using engine::render::MeshRenderer;
using hero_animation::HeroAnimationPresenter;
namespace rigs = hero_animation::rigs;
namespace joints = hero_animation::hero_joints;

// Rigs are made from the registered templates and inspected as objects; no combatant is built.
// Look reduces a rig to comparable numbers, and Colours is derived from it, so both judge the same
// parts.
class HeroRigsTest : public CombatantTest {
 protected:
  // An unknown path is recorded as a failure and yields null, so callers check the result before
  // using it. The instance is theirs to destroy.
  static GameObject* Make(const std::string& path) {
    auto tmpl = engine::core::Templates::Find(path);
    EXPECT_NE(tmpl, nullptr) << path;
    return tmpl ? engine::core::Instantiate(*tmpl) : nullptr;
  }

  // What a viewer sees of a rig: each part's shape, colour and size, in a stable order.
  static std::vector<std::tuple<int, int, int, int, int>> Look(GameObject* rig) {
    std::vector<std::tuple<int, int, int, int, int>> parts;
    // Positions are left out, so two rigs whose parts differ only in placement count as alike.
    for (MeshRenderer* r : rig->GetComponentsInChildren<MeshRenderer>(true)) {
      const engine::Vector4 c = r->sharedMaterial()->color();
      const engine::Vector3 s = r->transform().lossyScale();
      const auto* filter = r->GetComponent<engine::render::MeshFilter>();
      // Whole numbers keep the comparison free of float noise. A colour of (1, 0.5, 0) becomes
      // 255, 127 and 0, packed into 16744192; a scale of 0.257 becomes 25.
      parts.emplace_back(int(filter->sharedMesh()->id()),
                         int(c.x * 255) << 16 | int(c.y * 255) << 8 | int(c.z * 255),
                         int(s.x * 100), int(s.y * 100), int(s.z * 100));
    }
    // Sorting makes the result independent of the order in which the parts hang in the hierarchy.
    std::sort(parts.begin(), parts.end());
    return parts;
  }
  static std::set<int> Colours(GameObject* rig) {
    std::set<int> colours;
    // Element 1 of a part is its packed colour, and the set keeps each colour once however many
    // parts wear it.
    for (const auto& part : Look(rig)) colours.insert(std::get<1>(part));
    return colours;
  }
};

TEST_F(HeroRigsTest, EveryAuthoredLoadoutFindsItsRigWithItsPivotAndMuzzle) {
  engine::assets::Resources::UnloadAll();
  characters::CharacterCatalog::InjectForTests(nullptr);
  auto catalog = characters::CharacterCatalog::Load();
  ASSERT_NE(catalog, nullptr);
  ASSERT_EQ(catalog->Heroes().size(), 21u);
  std::set<std::string> heroPaths;
  for (const auto& info : rigs::HeroRigs()) heroPaths.insert(info.path);
  for (const auto& hero : catalog->Heroes()) {
    SCOPED_TRACE(hero->Id());
    const auto& visual = hero->Loadout()->Visual();
    ASSERT_NE(visual, nullptr);
    // Compares identity, not content: a substitute template that merely carried the same path
    // would fail.
    EXPECT_EQ(visual, engine::core::Templates::Find(visual->path()))
        << "the loadout holds the registered rig, not a placeholder";
    // Being registered is not enough, as tank rigs are templates too; the path must belong to the
    // hero rigs.
    EXPECT_TRUE(heroPaths.count(visual->path()));
  }
}

TEST_F(HeroRigsTest, EveryHeroRigCarriesWhatTheCombatCodeAndTheAnimationLookUp) {
  ASSERT_EQ(rigs::HeroRigs().size(), 21u);
  for (const auto& info : rigs::HeroRigs()) {
    SCOPED_TRACE(info.heroId);
    GameObject* rig = Make(info.path);
    ASSERT_NE(rig, nullptr);
    auto* visual = rig->GetComponent<tanks::TankVisualRig>();
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(visual->Turret(), nullptr);
    ASSERT_NE(visual->Muzzle(), nullptr);
    EXPECT_TRUE(visual->Muzzle()->IsUnder(visual->Turret())) << "the muzzle turns with the aim";
    // Taken into the turret's own space, the bounds below hold relative to the pivot, whatever the
    // rig's place or rotation.
    const Vector3 muzzle = visual->Turret()->transform().InverseTransformPoint(
        visual->Muzzle()->transform().position());
    EXPECT_GT(muzzle.y, 0.5f);
    EXPECT_LT(muzzle.y, 1.6f);
    EXPECT_GT(muzzle.z, 0.0f) << "in front of the hero";

    auto* presenter = rig->GetComponent<HeroAnimationPresenter>();
    ASSERT_NE(presenter, nullptr);
    // Checked first because the loop below would pass without testing anything if there were no
    // sockets.
    ASSERT_FALSE(presenter->EmissionSockets().empty());
    for (const auto& socket : presenter->EmissionSockets()) {
      ASSERT_TRUE(socket);
      EXPECT_TRUE(socket->IsUnder(visual->Turret()));
    }
    Animator* animator = presenter->Animator();
    ASSERT_NE(animator, nullptr);
    // The rig must hold the very controller returned for its style, which requires repeated calls
    // for one style to hand back the same object.
    EXPECT_EQ(animator->runtimeAnimatorController(),
              hero_animation::HeroAnimatorController(info.style));
    GameObject* model = animator->gameObject();
    // The joints are searched from the animator's object, so each path is relative to the model
    // and not to the rig's root.
    for (const char* path : {joints::kBob, joints::kHips, joints::kTorso, joints::kHead,
                             joints::kArmL, joints::kArmR, joints::kLegL, joints::kLegR}) {
      EXPECT_NE(model->transform().Find(path), nullptr) << path;
    }
    EXPECT_GE(rig->GetComponentsInChildren<MeshRenderer>().size(), 14u);
    engine::core::GameObject::Destroy(rig);
  }
}

TEST_F(HeroRigsTest, NoTwoHeroesLookAlike) {
  std::map<std::string, std::vector<std::tuple<int, int, int, int, int>>> looks;
  std::map<std::string, std::set<int>> palettes;
  for (const auto& info : rigs::HeroRigs()) {
    GameObject* rig = Make(info.path);
    // Only the extracted numbers are kept, so each rig can be destroyed before the next one is
    // made.
    looks[info.heroId] = Look(rig);
    palettes[info.heroId] = Colours(rig);
    engine::core::GameObject::Destroy(rig);
  }
  for (auto a = palettes.begin(); a != palettes.end(); ++a) {
    // Starting after the first hero visits each pair once and never compares a hero with itself:
    // 21 heroes give 210 pairs.
    for (auto b = std::next(a); b != palettes.end(); ++b) {
      EXPECT_NE(looks[a->first], looks[b->first]) << a->first << " and " << b->first;
      // Colours of their own: at least two colours that the other hero does not wear.
      std::vector<int> own;
      // set_difference needs sorted ranges, which the sets provide. If one hero wears colours {1,
      // 2, 3} and the other {3, 4}, the result is {1, 2}, just enough to pass.
      std::set_difference(a->second.begin(), a->second.end(), b->second.begin(), b->second.end(),
                          std::back_inserter(own));
      EXPECT_GE(own.size(), 2u) << a->first << " against " << b->first;
    }
  }
}

TEST_F(HeroRigsTest, TankRigsHaveAHullATurretAndAMuzzleAtTheBarrelsEnd) {
  ASSERT_EQ(rigs::TankRigPaths().size(), 5u);
  // Equal looks collapse into one entry, so the final size of five proves that no two tanks are
  // alike.
  std::set<std::vector<std::tuple<int, int, int, int, int>>> looks;
  for (const std::string& path : rigs::TankRigPaths()) {
    SCOPED_TRACE(path);
    GameObject* rig = Make(path);
    ASSERT_NE(rig, nullptr);
    auto* visual = rig->GetComponent<tanks::TankVisualRig>();
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(visual->Turret(), nullptr);
    ASSERT_NE(visual->Muzzle(), nullptr);
    // A turret that was the rig itself would drag the hull along whenever it aimed.
    EXPECT_NE(visual->Turret(), rig) << "the turret turns apart from the hull";
    EXPECT_TRUE(visual->Muzzle()->IsUnder(visual->Turret()));
    const Vector3 muzzle = visual->Turret()->transform().InverseTransformPoint(
        visual->Muzzle()->transform().position());
    EXPECT_GT(muzzle.z, 1.2f) << "ahead of the hull's front";
    // Tanks carry no hero presenter, not even an inactive one, as the hero animation is not meant
    // for them.
    EXPECT_EQ(rig->GetComponentInChildren<HeroAnimationPresenter>(true), nullptr);
    looks.insert(Look(rig));
    engine::core::GameObject::Destroy(rig);
  }
  EXPECT_EQ(looks.size(), 5u);
}

TEST_F(HeroRigsTest, TheAnimatorGraphHasTheParametersLayersAndStatesThePresenterDrives) {
  using hero_animation::HeroAttackStyle;
  // The presenter sets parameters by name without regard to style, so each style's graph has to
  // offer the same names, types and states.
  for (HeroAttackStyle style :
       {HeroAttackStyle::Shoot, HeroAttackStyle::DualShoot, HeroAttackStyle::Punch,
        HeroAttackStyle::Swing, HeroAttackStyle::Throw, HeroAttackStyle::Spray,
        HeroAttackStyle::Bow, HeroAttackStyle::Flick}) {
    SCOPED_TRACE(hero_animation::ToString(style));
    auto controller = hero_animation::HeroAnimatorController(style);
    const std::pair<const char*, ParameterType> parameters[] = {
        {"MoveX", ParameterType::Float},      {"MoveZ", ParameterType::Float},
        {"Dead", ParameterType::Bool},        {"Victory", ParameterType::Bool},
        {"Reload", ParameterType::Trigger},   {"Fire", ParameterType::Trigger},
        {"Ultimate", ParameterType::Trigger}, {"Hit", ParameterType::Trigger}};
    for (const auto& [name, type] : parameters) {
      const int i = controller->FindParameter(name);
      // Stops here on a missing parameter, since a negative index must not reach the array below.
      ASSERT_GE(i, 0) << name;
      EXPECT_EQ(controller->parameters()[size_t(i)].type, type) << name;
    }
    ASSERT_EQ(controller->layers().size(), 2u);
    const auto& upper = controller->layers()[1];
    EXPECT_EQ(upper.name, "UpperBody");
    // The layer has to start in Rest, the state in which the presenter gives it no weight.
    EXPECT_EQ(upper.states[size_t(upper.defaultState)].name, "Rest");
    for (const char* s : {"Fire", "Reload", "Hit", "Ultimate"}) EXPECT_GE(upper.FindState(s), 0);
    for (const char* s : {"Locomotion", "Victory", "Death"})
      EXPECT_GE(controller->layers()[0].FindState(s), 0);
    // The first state of the base layer is the one that blends movement, which is where MoveX and
    // MoveZ take effect.
    EXPECT_TRUE(controller->layers()[0].states[0].motion.isBlendTree());
  }
}

}  // namespace
}  // namespace brasswold::testing
