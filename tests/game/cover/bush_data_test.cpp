// The plain parts of bush concealment: the volume index and its buckets, the reveal timers,
// the settings asset as shipped, and the recipe of translucent material copies.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/render/material.h"
#include "game/cover/bush_patch_builder.h"
#include "game/cover/bush_reveal_state.h"
#include "game/cover/bush_stealth_settings.h"
#include "game/cover/bush_stealth_world.h"
#include "game/cover/bush_volume_index.h"
#include "game/maps/map_meshes.h"
#include "tests/game/cover/bush_fixture.h"

namespace brasswold::maps::testing {
namespace {

using engine::Bounds;
using engine::render::Material;

// Checks the building blocks of bush concealment through direct calls, with no match built and no
// frame stepped, so time appears only as numbers passed in. The index cases add boxes and then ask
// how many hold a point, the reveal cases push deadlines and read them back, and the material
// cases compare a copy with its base. BushTest resets the runtime and unloads resources around
// each case, so objects and loaded settings do not carry over. SettingsFileTest builds on this by
// pointing the resource root at a temporary directory, where a case writes its own settings file
// before loading it.
class BushDataTest : public BushTest {};

// ---- volume index

TEST_F(BushDataTest, ATurnedAndScaledTileGivesTheBoxAroundItsTurnedVolume) {
  GameObject* tile = GameObject::Create("Tile");
  tile->transform().SetPosition(Vector3(10, 0, -4));
  tile->transform().SetRotation(engine::math::Euler(0, 90, 0));
  tile->transform().SetLocalScale(Vector3(2));
  const Bounds local = Bounds::FromCenterExtents(Vector3(0, 1, 0), Vector3(1, 1.5f, 1));
  // The offset centre is scaled and then moved: (0, 1, 0) doubles to (0, 2, 0) and lands at (10,
  // 2, -4). The extents double to (2, 3, 2), and the 90 degree turn leaves them alone because X
  // and Z are equal.
  const Bounds world = cover::BushVolumeIndex::TransformBounds(local, tile);
  EXPECT_NEAR(world.center.x, 10, 1e-4f);
  EXPECT_NEAR(world.center.y, 2, 1e-4f);
  EXPECT_NEAR(world.center.z, -4, 1e-4f);
  EXPECT_NEAR(world.extents.x, 2, 1e-4f);
  EXPECT_NEAR(world.extents.y, 3, 1e-4f);
  EXPECT_NEAR(world.extents.z, 2, 1e-4f);

  // An uneven box turned by 90 degrees swaps its X and Z reach; by 45 degrees it grows.
  tile->transform().SetLocalScale(Vector3(1));
  const Bounds flat = Bounds::FromCenterExtents(Vector3(0), Vector3(3, 1, 1));
  EXPECT_NEAR(cover::BushVolumeIndex::TransformBounds(flat, tile).extents.x, 1, 1e-4f);
  EXPECT_NEAR(cover::BushVolumeIndex::TransformBounds(flat, tile).extents.z, 3, 1e-4f);
  tile->transform().SetRotation(engine::math::Euler(0, 45, 0));
  // Each horizontal reach of the turned box sums both local extents projected on that axis: 3 *
  // cos 45 + 1 * sin 45 = 4 / sqrt(2), about 2.83.
  const float diagonal = 4.0f / std::sqrt(2.0f);
  EXPECT_NEAR(cover::BushVolumeIndex::TransformBounds(flat, tile).extents.x, diagonal, 1e-4f);
  EXPECT_NEAR(cover::BushVolumeIndex::TransformBounds(flat, tile).extents.z, diagonal, 1e-4f);
}

TEST_F(BushDataTest, BucketsAreFourMetreSquaresCountedFromTheOrigin) {
  struct Case {
    Vector3 point;
    // X bucket first, then Z; height has no part in it, which is why the case at y = 50 still
    // lands in (0, 0).
    std::pair<int32_t, int32_t> bucket;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0}},      {{3.99f, 50, 3.99f}, {0, 0}}, {{4.0f, 0, 0}, {1, 0}},
      {{-0.1f, 0, 0}, {-1, 0}}, {{0, 0, -4.0f}, {0, -1}},     {{-4.01f, 0, 9}, {-2, 2}},
  };
  // The division by 4 must round down, not toward zero. For example, -0.1 / 4 gives -1 and -4.01 /
  // 4 gives -2, while 9 / 4 gives 2. Truncation would merge the squares on both sides of the
  // origin into one. An exact multiple belongs to the bucket it starts, so 4.0 gives 1 and -4.0
  // gives -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.z);
    EXPECT_EQ(cover::BushVolumeIndex::BucketOf(c.point), c.bucket);
  }
}

TEST_F(BushDataTest, CountingIncludesFacesSpansBucketsAndCountsOverlapsOnce) {
  cover::BushVolumeIndex index;
  // Spans buckets x -1..1 and z 0..0: found from each.
  index.Add(Bounds::MinMax(Vector3(-1, -0.5f, 1), Vector3(5, 2.5f, 3)), nullptr);
  // Reaches over buckets 0 and 1 in X and overlaps the first box from x = 3 to 5. Both boxes
  // therefore share two buckets, yet each may add only one to a count.
  index.Add(Bounds::MinMax(Vector3(3, -0.5f, 1), Vector3(7, 2.5f, 3)), nullptr);
  ASSERT_EQ(index.Count(), 2);
  EXPECT_EQ(index.CountContaining(Vector3(-0.5f, 0, 2)), 1);
  EXPECT_EQ(index.CountContaining(Vector3(4, 0, 2)), 2);     // in both
  EXPECT_EQ(index.CountContaining(Vector3(7, 0, 2)), 1);     // on the far face of the second
  // This point lies on the first box's far X face and on the top and far Z faces of both boxes, so
  // the bounds have to be inclusive on all three axes.
  EXPECT_EQ(index.CountContaining(Vector3(5, 2.5f, 3)), 2);  // a corner of the first
  // Still in bucket 1, where both boxes are found, so it is the exact box test that rejects this
  // point and not the bucket lookup.
  EXPECT_EQ(index.CountContaining(Vector3(7.01f, 0, 2)), 0);
  EXPECT_EQ(index.CountContaining(Vector3(2, 2.6f, 2)), 0);  // above
  EXPECT_EQ(index.CountContaining(Vector3(2, 0, 20)), 0);    // an empty bucket
}

TEST_F(BushDataTest, VolumesAddedAfterAQuestionAreFoundWhereverTheyLie) {
  // The first question lays out the cells it knows; later volumes, in new cells on every side
  // or so far off that no table spans them, must still be found, and the old ones too.
  cover::BushVolumeIndex index;
  // A cube two metres wide. Around the origin it touches four buckets, as it crosses zero on both
  // X and Z.
  const auto box = [](Vector3 at) { return Bounds::MinMax(at - Vector3(1), at + Vector3(1)); };
  index.Add(box(Vector3(0, 0, 0)), nullptr);
  EXPECT_EQ(index.CountContaining(Vector3(0)), 1);
  EXPECT_EQ(index.CountContaining(Vector3(30, 0, -30)), 0);
  // At 1e7 neighbouring floats are 1 apart, so the cube's faces at plus and minus 1 are still
  // exact there.
  const Vector3 later[] = {{30, 0, -30}, {-30, 0, 30}, {1e7f, 0, 0}, {0, 0, -1e7f}};
  for (const Vector3& at : later) {
    index.Add(box(at), nullptr);
    // After each addition both the oldest volume and the newest are asked for, so a layout that
    // loses either one fails on the step that caused it.
    for (const Vector3& seen : {Vector3(0), at}) {
      SCOPED_TRACE(::testing::Message() << seen.x << ", " << seen.z);
      EXPECT_EQ(index.CountContaining(seen), 1);
    }
    // Eight metres is exactly two buckets on each axis, well past the cube's reach of 1, so a
    // count here would mean that distant cells are being mixed up.
    EXPECT_EQ(index.CountContaining(at + Vector3(8, 0, 8)), 0);
  }
  EXPECT_EQ(index.CountContaining(Vector3(30, 0, -30)), 1);
}

TEST_F(BushDataTest, AVolumeOfAHiddenOrRemovedTileConcealsNothing) {
  cover::BushVolumeIndex index;
  GameObject* tile = GameObject::Create("Tile");
  GameObject* parent = GameObject::Create("Patch");
  // The parent link matters: switching off the patch hides the tile through the hierarchy while
  // the tile's own active flag stays on.
  tile->transform().SetParent(&parent->transform());
  const Bounds box = Bounds::MinMax(Vector3(-1, -1, -1), Vector3(1, 1, 1));
  // The same box goes in twice with different sources, so the count tells them apart: 2 means both
  // conceal, 1 means only the one without a source does.
  index.Add(box, tile);
  index.Add(box, nullptr);  // no source: always counts
  EXPECT_EQ(index.CountContaining(Vector3(0)), 2);
  parent->SetActive(false);
  // Activity is looked up when the question is asked; nothing has to tell the index that the patch
  // was switched off or on again.
  EXPECT_EQ(index.CountContaining(Vector3(0)), 1);
  parent->SetActive(true);
  EXPECT_EQ(index.CountContaining(Vector3(0)), 2);
  // No frame runs between this and the next question, so a destroyed tile has to stop counting at
  // once.
  GameObject::Destroy(tile);
  EXPECT_EQ(index.CountContaining(Vector3(0)), 1);
  EXPECT_EQ(index.Count(), 2);  // the index never shrinks
}

// ---- reveal timers

TEST_F(BushDataTest, RevealTimersOnlyGrowAndEndStrictly) {
  cover::BushRevealState reveal;
  // A fresh state holds deadlines of minus infinity, so even a hugely negative time is not before
  // them.
  EXPECT_FALSE(reveal.IsRevealed(-1e9f));
  reveal.Damage(10.0f, 1.0f);
  // Damage now runs until 11.0 and the attack until 11.5; the later one decides. At 11.4 only the
  // attack still reveals, and at 11.5 exactly it has ended.
  reveal.Attack(10.5f, 1.0f);
  EXPECT_TRUE(reveal.IsRevealed(11.4f));
  EXPECT_FALSE(reveal.IsRevealed(11.5f));
  // A shorter reveal later never cuts one short; a negative duration reveals nothing more.
  reveal.Attack(10.6f, 0.1f);
  // The two calls would end at 10.7 and 5.6, both earlier than the stored 11.5 and 11.0, so the
  // stored deadlines stay.
  reveal.Damage(10.6f, -5.0f);
  EXPECT_FLOAT_EQ(reveal.AttackUntil(), 11.5f);
  EXPECT_FLOAT_EQ(reveal.DamageUntil(), 11.0f);
  reveal.Reset();
  EXPECT_EQ(reveal.AttackUntil(), -std::numeric_limits<float>::infinity());
  // 10.7 lies before both former deadlines, so this would still be revealed had the reset missed
  // either timer.
  EXPECT_FALSE(reveal.IsRevealed(10.7f));
}

// ---- settings

TEST_F(BushDataTest, TheShippedSettingsNameTheGrassTilesTheScenesUse) {
  auto settings = cover::BushStealthSettings::LoadShipped();
  ASSERT_NE(settings, nullptr);
  EXPECT_FLOAT_EQ(settings->BushProximityRevealRadius(), 4.0f);
  EXPECT_FLOAT_EQ(settings->RevealAfterAttackDuration(), 1.0f);
  EXPECT_FLOAT_EQ(settings->RevealAfterDamageDuration(), 1.0f);
  EXPECT_FLOAT_EQ(settings->LocalHiddenAlpha(), 0.7f);
  EXPECT_FLOAT_EQ(settings->VisibleTankGrassAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(settings->VisibleTankGrassRadius(), 5.0f);
  // With no shader named, translucent copies keep the shader of their base material.
  EXPECT_EQ(settings->ReadabilityShader(), nullptr);
  EXPECT_EQ(settings->GrassTileVolume(),
            Bounds::FromCenterExtents(Vector3(0, 1, 0), Vector3(1, 1.5f, 1)));
  // Grass is recognised by the identity of the mesh object, so the settings and the map code must
  // end up with the same loaded mesh.
  EXPECT_TRUE(settings->IsGameplayGrass(MapMeshes::GrassTile(0).get()));
  EXPECT_TRUE(settings->IsGameplayGrass(MapMeshes::GrassTile(1).get()));
  EXPECT_FALSE(settings->IsGameplayGrass(nullptr));
  // Same shape, another object: not grass.
  auto impostor = engine::render::Mesh::Create("Grass Tile A");
  EXPECT_FALSE(settings->IsGameplayGrass(impostor.get()));

  // Written back, the meshes keep their paths.
  const auto json = engine::assets::Resources::ToJson(*settings);
  EXPECT_EQ(json["gameplayGrassMeshes"][1], std::string(map_mesh_paths::kGrassTileB));
  EXPECT_TRUE(json["readabilityShader"].is_null());
}

TEST_F(BushDataTest, NegativeRadiusAndDurationsReadAsZero) {
  cover::BushStealthSettings settings;
  // Each value is below zero and must read back as exactly zero, so users of the radius and
  // durations never see a negative one.
  settings.ConfigureReveal(-1.0f, -2.0f, -3.0f);
  EXPECT_EQ(settings.BushProximityRevealRadius(), 0.0f);
  EXPECT_EQ(settings.RevealAfterAttackDuration(), 0.0f);
  EXPECT_EQ(settings.RevealAfterDamageDuration(), 0.0f);
  // The presentation values are used as stored.
  settings.ConfigurePresentation(-0.5f, 2.0f, -1.0f, nullptr);
  EXPECT_EQ(settings.LocalHiddenAlpha(), -0.5f);
  EXPECT_EQ(settings.VisibleTankGrassAlpha(), 2.0f);
  EXPECT_EQ(settings.VisibleTankGrassRadius(), -1.0f);
}

// A resource root of its own with one settings file.
class SettingsFileTest : public BushDataTest {
 protected:
  // The base set-up runs first because it clears cached resources; only then does the root move.
  // The test's name in the path gives each case of this fixture its own directory.
  void SetUp() override {
    BushDataTest::SetUp();
    root_ = std::filesystem::temp_directory_path() /
            ("bw_bushes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
    engine::assets::Resources::SetRoot(root_.string());
  }
  // Leaves the temporary root before deleting it. The base tear-down then unloads what was read
  // from there, so a later case cannot receive these settings from the cache.
  void TearDown() override {
    engine::assets::Resources::SetRoot("");
    std::filesystem::remove_all(root_);
    BushDataTest::TearDown();
  }
  void Write(const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a load. Writing again replaces the earlier text.
    std::ofstream(root_ / (std::string(cover::BushStealthSettings::ResourceName) + ".json"))
        << text;
  }
  std::filesystem::path root_;
};

TEST_F(SettingsFileTest, AnUnreadableAssetTurnsConcealmentOffWithAnError) {
  // One asset for each way to fail: a mesh path that leads nowhere, an unknown shader name, and a
  // string where a list is expected. One bad entry rejects the whole asset instead of giving
  // partly filled settings.
  const char* broken[] = {
      R"({"$type": "BushStealthSettings", "gameplayGrassMeshes": ["Brasswold/Maps/Meshes/Nope"]})",
      R"({"$type": "BushStealthSettings", "readabilityShader": "No/Such/Shader"})",
      R"({"$type": "BushStealthSettings", "gameplayGrassMeshes": "GrassTileA"})",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    // Each round must read its own text; a result kept from the round before could otherwise
    // answer for it.
    engine::assets::Resources::UnloadAll();
    Write(text);
    // Created anew in each round, so an error logged for an earlier text cannot satisfy this one.
    engine::core::LogCapture log;
    EXPECT_EQ(cover::BushStealthSettings::LoadShipped(), nullptr);
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, "bush concealment is off"));
  }
}

TEST_F(SettingsFileTest, MissingKeysTakeTheDefaultsAndANamedShaderIsFound) {
  // The radius of 6 differs from the shipped 4, which shows that the value came from this file.
  Write(R"({"$type": "BushStealthSettings", "bushProximityRevealRadius": 6,
            "readabilityShader": "Brasswold/Unlit"})");
  auto settings = cover::BushStealthSettings::LoadShipped();
  ASSERT_NE(settings, nullptr);
  EXPECT_FLOAT_EQ(settings->BushProximityRevealRadius(), 6.0f);
  EXPECT_FLOAT_EQ(settings->LocalHiddenAlpha(), 0.7f);
  EXPECT_EQ(settings->ReadabilityShader(), engine::render::Shader::Find("Brasswold/Unlit"));
  EXPECT_TRUE(settings->GameplayGrassMeshes().empty());
}

TEST_F(SettingsFileTest, WithoutTheAssetThereIsNothingToLoadAndNoError) {
  engine::core::LogCapture log;
  // Nothing was written to the root, and an absent asset gives null just like a broken one, but
  // silently. Only the log tells the two apart.
  EXPECT_EQ(cover::BushStealthSettings::LoadShipped(), nullptr);
  EXPECT_EQ(log.Count(engine::core::LogLevel::Error), 0u);
}

// ---- translucent copies

TEST_F(BushDataTest, APlainMaterialGetsTheTransparentLitRecipe) {
  auto base = engine::render::CreateLitMaterial(Vector4(0.5f, 0.6f, 0.7f, 0.8f), "Leaves");
  // Switched on beforehand so that the check further down proves the copy clears it.
  base->EnableKeyword("_ALPHATEST_ON");
  base->SetShaderPassEnabled("Forward", true);
  // The alpha argument multiplies the material's own alpha and does not replace it: 0.8 * 0.5 =
  // 0.4, with red, green and blue kept.
  auto copy = cover::BushStealthWorld::MakeTranslucentCopy(
      *base, 0.5f, cover::BushStealthWorld::kGrassLabel, nullptr);
  ASSERT_NE(copy, base);
  EXPECT_EQ(copy->name(), "Leaves (Bush readability)");
  EXPECT_TRUE(copy->dontSave());
  EXPECT_EQ(copy->shader(), base->shader());
  const Vector4 colour = copy->GetColor("_BaseColor");
  EXPECT_FLOAT_EQ(colour.r, 0.5f);
  EXPECT_FLOAT_EQ(colour.a, 0.4f);
  struct FloatCase {
    const char* name;
    float value;
  };
  for (const FloatCase& f : {FloatCase{"_Surface", 1},
                             {"_Blend", 0},
                             {"_SrcBlend", 5},
                             {"_DstBlend", 10},
                             {"_SrcBlendAlpha", 1},
                             {"_DstBlendAlpha", 10},
                             {"_ZWrite", 0},
                             {"_AlphaClip", 0},
                             {"_BlendModePreserveSpecular", 0}}) {
    SCOPED_TRACE(f.name);
    // Four of the expected values are 0, which a property that was never set might also read as,
    // so the copy must be shown to hold each one.
    ASSERT_NE(copy->properties().FindFloat(engine::render::PropertyToID(f.name)), nullptr);
    EXPECT_EQ(copy->GetFloat(f.name), f.value);
  }
  EXPECT_TRUE(copy->IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT"));
  EXPECT_FALSE(copy->IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_FALSE(copy->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
  EXPECT_FALSE(copy->IsKeywordEnabled("_ALPHAMODULATE_ON"));
  EXPECT_EQ(copy->GetTag("RenderType"), "Transparent");
  // Moves the copy from the base's opaque queue at 2000 to one drawn later, so the scene behind it
  // is already there to blend with.
  EXPECT_EQ(copy->renderQueue(), 3000);
  // Left on, these passes would let a see-through surface cast a shadow or fill the depth textures
  // as if it were solid.
  EXPECT_FALSE(copy->GetShaderPassEnabled("ShadowCaster"));
  EXPECT_FALSE(copy->GetShaderPassEnabled("DepthOnly"));
  EXPECT_FALSE(copy->GetShaderPassEnabled("DepthNormals"));
  EXPECT_TRUE(copy->GetShaderPassEnabled("Forward"));
  // What the renderer makes of it: blended over the scene, no depth write.
  const Material::State state = copy->renderState();
  EXPECT_TRUE(state.blend);
  EXPECT_EQ(state.srcBlend, 5);
  EXPECT_EQ(state.dstBlend, 10);
  EXPECT_FALSE(state.zWrite);
  // The base is untouched.
  EXPECT_EQ(base->renderQueue(), 2000);
  EXPECT_FLOAT_EQ(base->color().a, 0.8f);
}

TEST_F(BushDataTest, GradientMaterialsFadeBothColoursAndBlend) {
  for (const char* shader : {"Brasswold/Maps/CrystalRushGradient", "Brasswold/Maps/HuntGradient"}) {
    SCOPED_TRACE(shader);
    auto base = Material::Create(engine::render::Shader::Find(shader), "Rock");
    // Makes sure the lookup gave the gradient shader itself, since with another one the checks
    // below would exercise a different recipe.
    ASSERT_EQ(base->shader()->name(), shader);
    base->SetColor("_Color1", Vector4(1, 0, 0, 1));
    base->SetColor("_Color2", Vector4(0, 0, 1, 0.5f));
    auto copy = cover::BushStealthWorld::MakeTranslucentCopy(
        *base, 0.2f, cover::BushStealthWorld::kOwnerFadeLabel, nullptr);
    EXPECT_EQ(copy->name(), "Rock (Bush owner fade)");
    EXPECT_EQ(copy->shader(), base->shader());
    // Both ends of the gradient are scaled by 0.2, so 1 becomes 0.2 and 0.5 becomes 0.1. Fading
    // only one would leave part of the surface at its old strength.
    EXPECT_FLOAT_EQ(copy->GetColor("_Color1").a, 0.2f);
    EXPECT_FLOAT_EQ(copy->GetColor("_Color2").a, 0.1f);
    EXPECT_FLOAT_EQ(copy->GetColor("_Color2").b, 1.0f);
    EXPECT_TRUE(copy->isTransparent());
    EXPECT_FALSE(copy->renderState().zWrite);
    // The lit keyword stays off: gradient materials become transparent without the lit recipe's
    // switches.
    EXPECT_FALSE(copy->IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT"));
  }
}

TEST_F(BushDataTest, AReadabilityShaderReplacesTheShaderOfOtherMaterials) {
  auto readability = engine::render::Shader::Find("Brasswold/Unlit");
  auto coloured = engine::render::CreateLitMaterial(Vector4(0.1f, 0.2f, 0.3f, 0.5f), "Coat");
  // The shader changes but the base colour is carried over, with its alpha scaled from 0.5 to
  // 0.25.
  auto copy = cover::BushStealthWorld::MakeTranslucentCopy(
      *coloured, 0.5f, cover::BushStealthWorld::kGrassLabel, readability);
  EXPECT_EQ(copy->shader(), readability);
  EXPECT_FLOAT_EQ(copy->GetColor("_BaseColor").g, 0.2f);
  EXPECT_FLOAT_EQ(copy->GetColor("_BaseColor").a, 0.25f);
  EXPECT_EQ(copy->renderQueue(), 3000);
  EXPECT_TRUE(copy->renderState().blend);

  // A material that never set its base colour starts from opaque white.
  auto bare = Material::Create(nullptr, "Bare");
  auto whiteCopy = cover::BushStealthWorld::MakeTranslucentCopy(
      *bare, 0.5f, cover::BushStealthWorld::kGrassLabel, readability);
  // White with alpha 1 * 0.5; the base here has neither a colour nor a shader given, so the copy
  // relies on the readability shader.
  EXPECT_EQ(whiteCopy->GetColor("_BaseColor"), Vector4(1, 1, 1, 0.5f));
}

}  // namespace
}  // namespace brasswold::maps::testing
