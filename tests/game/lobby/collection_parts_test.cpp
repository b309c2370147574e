// The collection's parts on their own: the grid's fit to the viewport and its rows running out,
// the thumbnail stage's framing and slots, and the details' numbers.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/text/format.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/attack_pattern.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/weapon_definition.h"
#include "game/lobby/hero_collection_layout.h"
#include "game/lobby/tank_card_view.h"
#include "game/lobby/tank_details_view.h"
#include "game/lobby/tank_thumbnail_renderer.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::lobby {
namespace {

using engine::Vector3;
using engine::core::GameObject;
namespace ui = engine::ui;

// Fixture for the tests that build live objects. Headless mode is switched on before the fresh
// game starts, and the runtime is reset afterwards so that objects and stage slots from one test
// do not reach the next. CollectionFit below is a pure calculation and does without it.
class CollectionPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    testing::StartFreshGame();
  }
  void TearDown() override { engine::core::Runtime::Reset(); }
};

TEST(CollectionFit, FiveCardsAcrossOrTwoRowsHighWhicheverIsSmaller) {
  struct Case {
    engine::Vector2 viewport;
    float cardWidth, scale;
  };
  // Five 192-wide cards take 960 of 1056, and the remaining 96 goes to the space around them. At
  // 400 wide the expected 80 already fills the whole viewport, so nothing is left over for gaps.
  // In the third case 192 / 450 would be about 0.427, but two rows must fit in 600, so 210 / 655,
  // about 0.321, wins.
  const Case cases[] = {
      {{1056, 1490}, 192, 192.0f / 450},
      {{400, 1490}, 80, 80.0f / 450},
      {{1056, 600}, 192, 210.0f / 655},  // the height limits the scale, not the slot width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewport.x);
    const HeroCollectionLayout::Fit fit = HeroCollectionLayout::FitFor(c.viewport);
    EXPECT_FLOAT_EQ(fit.cardWidth, c.cardWidth);
    EXPECT_FLOAT_EQ(fit.scale, c.scale);
    // The height follows from the chosen scale and not from the slot width: the first case gives
    // 192 / 450 * 655, about 279.5.
    EXPECT_FLOAT_EQ(fit.cardHeight, c.scale * 655);
  }
}

TEST_F(CollectionPartsTest, RowsThatRunOutAreAddedLikeTheLastWithOneWarning) {
  GameObject* grid = ui::CreateUiObject("Grid");
  GameObject* content = ui::CreateUiObject("Content", grid);
  auto* layout = grid->AddComponent<HeroCollectionLayout>();
  layout->content = content->GetComponent<ui::RectTransform>();
  GameObject* row = ui::CreateUiObject("Row", content);
  row->AddComponent<ui::HorizontalLayoutGroup>()->SetSpacing(12);
  row->AddComponent<ui::LayoutElement>();
  // The layout starts with a single row although seven cards will need three, which forces Reorder
  // to make the other two.
  layout->rows.push_back(row->GetComponent<ui::RectTransform>());

  std::vector<TankSelectionData> entries;
  const auto catalog = characters::CharacterCatalog::Load();
  for (int i = 0; i < 7; ++i) {
    GameObject* slot = ui::CreateUiObject("Slot", row);
    TankSelectionData entry;
    // Loadouts are taken in catalog order, so the catalog must hold at least seven heroes for this
    // indexing to be valid.
    entry.loadout = catalog->Heroes()[static_cast<size_t>(i)]->Loadout();
    // The card sits inside a slot, and it is the slots that the child counts below find moved from
    // row to row.
    entry.card = ui::CreateUiObject("Card", slot)->AddComponent<TankCardView>();
    entries.push_back(entry);
  }
  // The capture opens before the first call and covers both, so a second warning from the repeated
  // call would be counted.
  engine::core::LogCapture log;
  layout->Reorder(entries);
  // The repeat must find the rows added by the first call and reuse them. If it added its own, the
  // row count and the warning count below would both be too high.
  layout->Reorder(entries);
  // The recruit alone in the unlocked row, then five locked and one more: three rows.
  ASSERT_EQ(layout->rows.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    GameObject* added = layout->rows[i]->gameObject();
    EXPECT_TRUE(added->activeSelf());
    EXPECT_EQ(added->transform().parent(), &content->transform());
    ASSERT_NE(added->GetComponent<ui::HorizontalLayoutGroup>(), nullptr);
    // The spacing was set on the first row alone, so finding 12 here shows that the new row took
    // its settings from an existing one.
    EXPECT_EQ(added->GetComponent<ui::HorizontalLayoutGroup>()->spacing(), 12);
    ASSERT_NE(added->GetComponent<ui::LayoutElement>(), nullptr);
  }
  // All seven slots began in this row. One stays and six leave, which then split into five and
  // one.
  EXPECT_EQ(row->transform().childCount(), 1u);
  EXPECT_EQ(layout->rows[1]->transform().childCount(), 5u);
  EXPECT_EQ(layout->rows[2]->transform().childCount(), 1u) << "the copies brought no slots";
  EXPECT_EQ(log.Count(engine::core::LogLevel::Warning), 1u);
}

// A card with its thumbnail configured.
struct Stage {
  TankThumbnailRenderer* renderer;
  GameObject* card;
};

Stage BuildStage(std::shared_ptr<engine::core::ObjectTemplate> model) {
  GameObject* card = ui::CreateUiObject("Card_test");
  auto* image = card->AddComponent<ui::RawImage>();
  auto* renderer = card->AddComponent<TankThumbnailRenderer>();
  // The image is set before Configure because an enabled renderer builds its stage within that
  // call, and the tests expect the image to hold the stage's texture right afterwards.
  renderer->targetImage = image;
  renderer->Configure(std::move(model));
  return {renderer, card};
}

// The template's factory makes a bare object with no renderer on it, so framing has no bounds to
// measure and falls back to the unit cube. It also keeps the slot and turn tests free of real
// models.
std::shared_ptr<engine::core::ObjectTemplate> EmptyModel() {
  return std::make_shared<engine::core::ObjectTemplate>(
      "Tests/EmptyModel", [](GameObject* parent) { return GameObject::Create("Model", parent); });
}

TEST_F(CollectionPartsTest, AModelWithoutRenderersIsFramedAsAUnitCubeOnTheStage) {
  const Stage stage = BuildStage(EmptyModel());
  GameObject* root = stage.renderer->PreviewRoot();
  ASSERT_NE(root, nullptr);
  const Vector3 p = TankThumbnailRenderer::StagePosition(stage.renderer->Slot());
  EXPECT_EQ(root->transform().position(), p);
  // The name joins the card's name and the slot number, so two stages for cards of the same name
  // can still be told apart.
  EXPECT_EQ(root->name(), "TankThumbnail_Card_test_" + std::to_string(stage.renderer->Slot()));

  auto* camera = root->GetComponentInChildren<engine::render::Camera>();
  ASSERT_NE(camera, nullptr);
  // The cube's centre stands half a unit above the stage point; the camera looks 5 % of its
  // half-height higher, from 0.55 above and 3.2 back.
  const Vector3 target = p + Vector3(0, 0.5f + 0.025f, 0);
  const Vector3 eye = camera->transform().position();
  // Relative to the stage point the eye ends up at x 0, y 0.5 + 0.025 + 0.55 = 1.075 and z -3.2.
  EXPECT_NEAR(eye.x, target.x, 1e-3);
  EXPECT_NEAR(eye.y, target.y + 0.55f, 1e-3);
  EXPECT_NEAR(eye.z, target.z - 3.2f, 1e-3);
  // Layer 31 is the top bit of the mask, hence the unsigned 1. The camera, both lights and the
  // Visual object must agree on this layer: a mismatch would leave the model undrawn or unlit, or
  // let the lights fall on other layers.
  EXPECT_EQ(camera->cullingMask(), 1u << 31);
  EXPECT_EQ(camera->targetTexture(), stage.renderer->Texture());
  EXPECT_EQ(stage.card->GetComponent<ui::RawImage>()->texture(), stage.renderer->Texture());
  const auto lights = root->GetComponentsInChildren<engine::render::Light>();
  ASSERT_EQ(lights.size(), 2u);
  for (const auto* light : lights) EXPECT_EQ(light->cullingMask(), 1u << 31);
  EXPECT_EQ(root->transform().Find("Visual")->gameObject()->layer(), 31);
}

TEST_F(CollectionPartsTest, FreedStageSlotsAreTakenAgainSoStagesStayNearTheFirst) {
  // The count is taken as a baseline, and the checks below are relative to it.
  const int32_t before = TankThumbnailRenderer::SlotsInUse();
  const Stage first = BuildStage(EmptyModel());
  const Stage second = BuildStage(EmptyModel());
  EXPECT_EQ(second.renderer->Slot(), first.renderer->Slot() + 1);
  // Neighbouring slots lie 40 units apart along x, which keeps one stage's model away from the
  // next one's camera.
  EXPECT_FLOAT_EQ(second.renderer->PreviewRoot()->transform().position().x -
                      first.renderer->PreviewRoot()->transform().position().x,
                  40);
  const int32_t freed = first.renderer->Slot();
  const auto texture = first.renderer->Texture();
  GameObject::Destroy(first.card);
  // Destroy takes effect as frames advance, so a frame must pass before the slot counts as free.
  // The second stage still holds its own, hence before + 1.
  engine::core::FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(TankThumbnailRenderer::SlotsInUse(), before + 1);
  // This stage is not destroyed, so it and the second one occupy two slots throughout the loop
  // below.
  EXPECT_EQ(BuildStage(EmptyModel()).renderer->Slot(), freed);

  // A menu scene loaded again and again keeps taking the same few slots.
  for (int load = 0; load < 50; ++load) {
    const Stage again = BuildStage(EmptyModel());
    // With a baseline of 0, slots 0 and 1 are taken and the loop gets slot 2 in every round. If
    // slots leaked, the number would climb with each load and the stages would drift 40 units
    // further out.
    EXPECT_LE(again.renderer->Slot(), before + 2);
    GameObject::Destroy(again.card);
    engine::core::FrameDriver::Step(1.0 / 60);
  }
}

TEST_F(CollectionPartsTest, ThumbnailsTakeTurnsAndEveryEnabledOneGetsItsTurn) {
  std::vector<Stage> stages;
  for (int i = 0; i < 5; ++i) stages.push_back(BuildStage(EmptyModel()));
  stages[4].renderer->SetEnabled(false);
  std::vector<int> turns(stages.size(), 0);
  // Eight frames give 8 * kPassesPerFrame turns. Divided among four enabled stages that is 2 *
  // kPassesPerFrame each, a whole number whatever the constant is, so the even share can be
  // checked exactly.
  const int frames = 8;
  for (int frame = 0; frame < frames; ++frame) {
    engine::core::FrameDriver::Step(1.0 / 60);
    int drawing = 0;
    for (size_t i = 0; i < stages.size(); ++i) {
      if (!stages[i].renderer->DrawsThisFrame()) continue;
      ++drawing;
      ++turns[i];
    }
    // This is an upper bound for each frame, while the totals after the loop prove that no turn
    // was left unused.
    EXPECT_LE(drawing, TankThumbnailRenderer::kPassesPerFrame);
  }
  // Four enabled stages share the turns evenly; the disabled one draws nothing.
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(turns[i], 2 * TankThumbnailRenderer::kPassesPerFrame) << i;
  EXPECT_EQ(turns[4], 0);
}

TEST_F(CollectionPartsTest, ADisabledThumbnailOnlyStoresItsModelUntilEnabled) {
  GameObject* card = ui::CreateUiObject("Card_later");
  auto* renderer = card->AddComponent<TankThumbnailRenderer>();
  renderer->targetImage = card->AddComponent<ui::RawImage>();
  // Disabling comes before Configure, since an enabled renderer would build its stage at once.
  renderer->SetEnabled(false);
  renderer->Configure(EmptyModel());
  EXPECT_EQ(renderer->PreviewRoot(), nullptr);
  renderer->SetEnabled(true);
  ASSERT_NE(renderer->PreviewRoot(), nullptr);
  // Disabling a built stage hides its root but keeps it, so the pointer is still there to be
  // asked.
  renderer->SetEnabled(false);
  EXPECT_FALSE(renderer->PreviewRoot()->activeSelf()) << "a disabled card renders nothing";
}

TEST_F(CollectionPartsTest, DamageShowsThePatternsCountOrTheWeaponsOwnDamageOnce) {
  const auto catalog = characters::CharacterCatalog::Load();
  TankSelectionData entry;
  entry.loadout = catalog->Resolve("recruit");
  // The weapon is copied so that changing its pattern leaves the catalog's own definition as it
  // was.
  auto weapon = std::make_shared<characters::WeaponDefinition>(*entry.loadout->Weapon());
  // Builds a loadout equal to the shipped one except for its weapon, so a difference in the shown
  // numbers can come from the weapon alone.
  const auto with = [&](std::shared_ptr<characters::WeaponDefinition> w) {
    const characters::TankLoadoutDefinition& shipped = *entry.loadout;
    auto loadout = std::make_shared<characters::TankLoadoutDefinition>();
    loadout->Configure(shipped.TankId(), shipped.Hero(), shipped.Tank(), std::move(w),
                       shipped.Tactical(), shipped.Ultimate(), shipped.Visual());
    TankSelectionData d;
    d.loadout = loadout;
    return d;
  };

  characters::AttackPattern three;
  three.count = 3;
  three.damage = 12;
  weapon->ConfigurePattern(three);
  const TankSelectionData fan = with(weapon);
  // The tank is passed on unchanged by the helper above, so its health also holds for the new
  // loadout.
  const float health = entry.Tank()->MaxHealth();
  // One upgrade step multiplies by 1.05. The damage of a single shot goes from 12 to 12.6, a gain
  // of 0.6, while the count of 3 stays as it is and is written in front of each number.
  EXPECT_EQ(TankDetailsView::UpgradePreview(&fan, 1),
            engine::text::Format("HEALTH {0:0.#} > {1:0.#} (+{2:0.#})\n", health, 1.05f * health,
                                 1.05f * health - health) +
                "DAMAGE 3×12 > 3×12.6 (+3×0.6)");
  GameObject* panel = GameObject::Create("Details");
  auto* details = panel->AddComponent<TankDetailsView>();
  details->damageValue = ui::controls::CreateText("Damage", panel, "");
  details->Show(&fan);
  EXPECT_EQ(details->damageValue->text(), "3 × 12");

  // Without a pattern the weapon's own damage counts once instead of reading a missing one.
  auto plain = std::make_shared<characters::WeaponDefinition>(*weapon);
  // An empty optional removes the pattern, and the view must then go by the weapon's own damage
  // without a count in front.
  plain->ConfigurePattern(std::nullopt);
  const TankSelectionData single = with(plain);
  details->Show(&single);
  EXPECT_EQ(details->damageValue->text(), engine::text::Format("{0:0.#}", plain->Damage()));
  EXPECT_NE(TankDetailsView::UpgradePreview(&single, 1)
                .find("DAMAGE " + engine::text::Format("{0:0.#}", plain->Damage())),
            std::string::npos);
  // Level 11 has no next step to preview, so the text gives the power and MAX in place of the two
  // comparisons.
  EXPECT_EQ(TankDetailsView::UpgradePreview(&single, 11), "POWER 11 · MAX");
}

}  // namespace
}  // namespace brasswold::lobby
