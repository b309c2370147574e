// Mode select: the cards' texts and looks, choosing a card, Show's starting card, the summary
// labels and a language change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/default_controls.h"
#include "game/lobby/mode_card_view.h"
#include "game/lobby/mode_select_controller.h"
#include "game/localization/game_localization.h"
#include "game/match/game_mode_definition.h"

namespace brasswold::lobby {
namespace {

using common::GameModeKind;
using engine::core::GameObject;
using localization::GameLanguage;
using localization::GameLocalization;
namespace controls = engine::ui::controls;

// Builds mode select screens in code, without a scene, and checks what the controller writes to
// its cards and summary and which events it raises. Build wires one card to each definition,
// Listen records the controller's events into the same Screen, and the cases then call Show or
// press buttons and compare. Build leaves the page inactive, so Show comes before the visible
// state is checked, and Listen must come before the action whose events matter. Definitions differ
// only in kind, name, team size and player count; the other values are the same for every mode.
std::shared_ptr<match::GameModeDefinition> Definition(GameModeKind kind, const std::string& name,
                                                      int32_t teamSize, int32_t playerCount) {
  auto d = std::make_shared<match::GameModeDefinition>();
  d->Configure(kind, name, 180, 3, 3, 1.5f, 10, teamSize, 7, 15, 10, playerCount, 0.85f, 29, 15);
  return d;
}

// Labels start empty, so text found in one later was written by the code under test.
engine::ui::Text* Label(GameObject* parent, const char* name) {
  return controls::CreateText(name, parent, "", 20);
}

// The colours stay at the view's defaults, which lets a case read the expected colours from one
// card and apply them to the others.
ModeCardView* Card(GameObject* parent, const std::string& name) {
  GameObject* root = engine::ui::CreateUiObject(name, parent);
  auto* card = root->AddComponent<ModeCardView>();
  card->button = controls::CreateButton("Button", root, "");
  card->artworkImage = controls::CreateImage("Artwork", root, nullptr);
  card->selectionGlow = controls::CreateImage("Glow", root, nullptr);
  card->selectionFrame = controls::CreateImage("Frame", root, nullptr);
  card->modeNameLabel = Label(root, "Name");
  card->formatLabel = Label(root, "Format");
  card->descriptionLabel = Label(root, "Description");
  card->mapLabel = Label(root, "Map");
  card->selectedLabel = Label(root, "Selected");
  return card;
}

// The pointers do not own their objects, which live in the runtime until it is reset. The
// subscriptions come last so that they are destroyed first, before the vectors their callbacks
// write to.
struct Screen {
  ModeSelectController* select = nullptr;
  std::vector<ModeCardView*> cards;
  std::vector<GameModeKind> changes;
  std::vector<GameModeKind> continued;
  int backs = 0;
  engine::core::Subscriptions listening;
};

// A screen with one card per definition, built and awoken as a scene builds it.
void Build(Screen& s, const std::vector<std::shared_ptr<match::GameModeDefinition>>& definitions) {
  // Lives until Build returns, so it spans every component added, every field wired afterwards and
  // the final deactivation of the page.
  engine::core::ConstructionScope scope;
  auto* canvas = controls::CreateCanvas("Canvas");
  GameObject* page = engine::ui::CreateUiObject("ModeSelect", canvas->gameObject());
  s.select = page->AddComponent<ModeSelectController>();
  s.select->backButton = controls::CreateButton("Back", page, "");
  s.select->continueButton = controls::CreateButton("Continue", page, "");
  s.select->selectedModeLabel = Label(page, "SelectedMode");
  s.select->selectedDetailsLabel = Label(page, "SelectedDetails");
  // Cards and modes are filled in step, so s.cards[i] is the view of definitions[i]; the cases
  // pick cards by that index.
  for (size_t i = 0; i < definitions.size(); ++i) {
    ModeCardView* card = Card(page, "Card " + std::to_string(i));
    s.cards.push_back(card);
    s.select->modes.push_back({definitions[i],
                               "Every hero for themselves. First to target score wins.",
                               "MAP  •  Quarry", nullptr, card});
  }
  page->SetActive(false);
}

// The callbacks hold a reference to s, so the Screen must stay where it is once this has run.
// Events raised earlier are not recorded.
void Listen(Screen& s) {
  s.listening += s.select->SelectionChanged().Subscribe(
      [&s](GameModeKind kind) { s.changes.push_back(kind); });
  s.listening += s.select->ContinueRequested().Subscribe(
      [&s](GameModeKind kind) { s.continued.push_back(kind); });
  s.listening += s.select->BackRequested().Subscribe([&s] { ++s.backs; });
}

class ModeSelectTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::core::Runtime::Reset(); }
  // SetUp chooses no language, so restoring English here keeps a French or Portuguese case from
  // changing the texts the next one expects.
  void TearDown() override {
    GameLocalization::UseForThisRun(GameLanguage::English);
    engine::core::Runtime::Reset();
  }
  // The order matters to the cases: index 1 is Reactor Rush and index 2 is Solo FFA. Solo FFA
  // carries a team size of 3 with 6 players, so a format that wrongly used the team size would
  // show.
  std::vector<std::shared_ptr<match::GameModeDefinition>> FourModes() const {
    return {Definition(GameModeKind::Annihilation, "Annihilation", 3, 6),
            Definition(GameModeKind::ReactorRush, "Reactor Rush", 3, 6),
            Definition(GameModeKind::SoloFFA, "Solo FFA", 3, 6),
            Definition(GameModeKind::BattleRoyale, "Battle Royale", 3, 10)};
  }
};

// Team modes read as side against side, while the two solo modes give the player count and ignore
// the team size: Solo FFA with team size 3 and 10 players gives "10 PLAYERS". The detail text
// depends on the kind alone.
TEST_F(ModeSelectTest, FormatAndDetailTexts) {
  struct Case {
    GameModeKind kind;
    int32_t teamSize;
    int32_t players;
    const char* format;
    const char* detail;
  };
  for (const Case& c : {
           Case{GameModeKind::Annihilation, 3, 6, "3v3", "Team Deathmatch"},
           Case{GameModeKind::ReactorRush, 4, 8, "4v4", "Collect, hold and defend Energy Cells"},
           Case{GameModeKind::SoloFFA, 3, 10, "10 PLAYERS", "Free-for-all"},
           Case{GameModeKind::BattleRoyale, 3, 6, "6 PLAYERS", "Last survivor wins"},
       }) {
    auto d = Definition(c.kind, "Mode", c.teamSize, c.players);
    EXPECT_EQ(ModeSelectController::FormatText(*d), c.format);
    EXPECT_EQ(ModeSelectController::DetailText(c.kind), c.detail);
  }
  // The text is looked up on each call, so the same inputs give Portuguese once the language has
  // changed, with no screen involved.
  GameLocalization::UseForThisRun(GameLanguage::Portuguese);
  EXPECT_EQ(ModeSelectController::FormatText(*Definition(GameModeKind::SoloFFA, "x", 3, 10)),
            "10 JOGADORES");
}

TEST_F(ModeSelectTest, CardsShowTheirModeAndTheChosenOneStandsOut) {
  Screen s;
  Build(s, FourModes());
  s.select->Show(GameModeKind::SoloFFA);
  ModeCardView* solo = s.cards[2];
  EXPECT_EQ(solo->modeNameLabel->text(), "SOLO FFA");
  EXPECT_EQ(solo->formatLabel->text(), "6 PLAYERS");
  EXPECT_EQ(solo->mapLabel->text(), "MAP  •  Quarry");
  EXPECT_TRUE(s.select->IsVisible());
  // Goes over the unchosen cards as well, since a highlight left on one of them would be as wrong
  // as a missing one. The chosen card is also 2.5 percent larger.
  for (size_t i = 0; i < s.cards.size(); ++i) {
    const bool chosen = i == 2;
    SCOPED_TRACE(i);
    EXPECT_EQ(s.cards[i]->selectionGlow->gameObject()->activeSelf(), chosen);
    EXPECT_EQ(s.cards[i]->selectionFrame->gameObject()->activeSelf(), chosen);
    EXPECT_EQ(s.cards[i]->selectedLabel->gameObject()->activeSelf(), chosen);
    EXPECT_EQ(s.cards[i]->formatLabel->color(), chosen ? solo->selectedColor : solo->idleColor);
    EXPECT_FLOAT_EQ(s.cards[i]->transform().localScale().x, chosen ? 1.025f : 1.0f);
  }
  // The summary joins the translated name with the format, and below it the map text with the
  // mode's detail text.
  EXPECT_EQ(s.select->selectedModeLabel->text(), "SOLO FFA  •  6 PLAYERS");
  EXPECT_EQ(s.select->selectedDetailsLabel->text(), "MAP  •  Quarry  •  Free-for-all");
  EXPECT_EQ(engine::ui::EventSystem::current(), nullptr) << "no event system: focus is skipped";
}

// Show selects Battle Royale silently, as the caller already knows that mode. A press on card 1
// then reports Reactor Rush once, and Continue hands on that choice instead of the mode passed to
// Show.
TEST_F(ModeSelectTest, ChoosingACardNotifiesButShowDoesNot) {
  Screen s;
  Build(s, FourModes());
  Listen(s);
  s.select->Show(GameModeKind::BattleRoyale);
  EXPECT_TRUE(s.changes.empty());
  s.cards[1]->Button()->Press();
  EXPECT_EQ(s.changes, std::vector<GameModeKind>{GameModeKind::ReactorRush});
  EXPECT_EQ(s.select->SelectedMode(), GameModeKind::ReactorRush);
  s.select->continueButton->Press();
  s.select->backButton->Press();
  EXPECT_EQ(s.continued, std::vector<GameModeKind>{GameModeKind::ReactorRush});
  EXPECT_EQ(s.backs, 1);
}

// Battle Royale has no card here, so Show settles on index 0. Solo FFA sits at both 1 and 2, and
// the search stops at 1. Neither the fallback nor the match raises a change.
TEST_F(ModeSelectTest, ShowFallsBackToTheFirstCardAndTheFirstOfTwinsWins) {
  Screen s;
  Build(s, {Definition(GameModeKind::Annihilation, "Annihilation", 3, 6),
            Definition(GameModeKind::SoloFFA, "Solo FFA", 3, 6),
            Definition(GameModeKind::SoloFFA, "Solo FFA Night", 3, 6)});
  Listen(s);
  s.select->Show(GameModeKind::BattleRoyale);
  EXPECT_EQ(s.select->selectedIndex, 0);
  EXPECT_EQ(s.select->SelectedMode(), GameModeKind::Annihilation);
  s.select->Show(GameModeKind::SoloFFA);
  EXPECT_EQ(s.select->selectedIndex, 1);
  EXPECT_TRUE(s.changes.empty());
  EXPECT_EQ(s.select->GetFormat(GameModeKind::SoloFFA), "6 PLAYERS");
  // A kind without a card gives an empty text; the fallback to the first card belongs to Show, not
  // to this lookup.
  EXPECT_EQ(s.select->GetFormat(GameModeKind::ReactorRush), "");
}

// With an empty list there is no first card to fall back to: the definition is null, and the
// requested Solo FFA gives way to Battle Royale. Continue still fires, so its listeners get a
// usable mode.
TEST_F(ModeSelectTest, WithoutModesContinueHandsOnBattleRoyale) {
  Screen s;
  Build(s, {});
  Listen(s);
  s.select->Show(GameModeKind::SoloFFA);
  EXPECT_EQ(s.select->CurrentDefinition(), nullptr);
  EXPECT_EQ(s.select->SelectedMode(), GameModeKind::BattleRoyale);
  s.select->continueButton->Press();
  EXPECT_EQ(s.continued, std::vector<GameModeKind>{GameModeKind::BattleRoyale});
}

TEST_F(ModeSelectTest, ALanguageChangeRedrawsCardsAndSummaryWithoutNotifying) {
  Screen s;
  Build(s, FourModes());
  Listen(s);
  s.select->Show(GameModeKind::SoloFFA);
  GameLocalization::UseForThisRun(GameLanguage::French);
  // The redraw hangs on this event, which is raised by hand here; the selection stays on Solo FFA
  // throughout.
  GameLocalization::Changed().Raise();
  EXPECT_EQ(s.cards[2]->modeNameLabel->text(), "CHACUN POUR SOI");
  EXPECT_EQ(s.cards[2]->descriptionLabel->text(),
            GameLocalization::T("Every hero for themselves. First to target score wins."));
  // Without this, a missing French entry could pass the check above by leaving the English
  // sentence on both sides.
  EXPECT_NE(s.cards[2]->descriptionLabel->text(),
            "Every hero for themselves. First to target score wins.");
  EXPECT_EQ(s.select->selectedModeLabel->text(), "CHACUN POUR SOI  •  6 JOUEURS");
  // Only the word for the map is translated and the place name stays. In French the detail text
  // reads the same as the mode's name.
  EXPECT_EQ(s.select->selectedDetailsLabel->text(), "CARTE  •  Quarry  •  CHACUN POUR SOI");
  EXPECT_TRUE(s.changes.empty());

  // A change while the screen is hidden shows when it comes back.
  s.select->Hide();
  GameLocalization::UseForThisRun(GameLanguage::English);
  GameLocalization::Changed().Raise();
  // The labels are read only after Show, so the check holds whether the hidden screen redraws at
  // the event or waits until it is shown.
  s.select->Show(GameModeKind::SoloFFA);
  EXPECT_EQ(s.cards[2]->modeNameLabel->text(), "SOLO FFA");
  EXPECT_EQ(s.select->selectedModeLabel->text(), "SOLO FFA  •  6 PLAYERS");
}

}  // namespace
}  // namespace brasswold::lobby
