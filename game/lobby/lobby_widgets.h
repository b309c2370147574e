#pragma once
// The pieces every lobby and menu screen is built from, so the screens read as their outline
// and look like one game: a full-screen page with its header (Back, title, subtitle), buttons
// whose labels follow the language, and cards.

#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/default_controls.h"

namespace brasswold::lobby::widgets {

enum class ButtonStyle {
  Primary,    // the screen's main action (Play, Continue): the accent colour
  Secondary,  // everything else: the theme's button colour
};

// A button whose label shows the translation of an English text in bold, shrinking to fit.
engine::ui::Button* CreateButton(const std::string& name, engine::core::GameObject* parent,
                                 const std::string& english, engine::Vector2 size,
                                 ButtonStyle style = ButtonStyle::Secondary);
// Bold and centred, shrinking to half its size to fit long translations.
void StyleButtonLabel(engine::ui::Text* label, float fontSize);
// A button whose label code fills (a state, not a fixed text).
engine::ui::Button* CreateStateButton(const std::string& name, engine::core::GameObject* parent,
                                      engine::Vector2 size, float fontSize);
// A button with a translated fixed label in the style of StyleButtonLabel.
engine::ui::Button* CreateFixedButton(const std::string& name, engine::core::GameObject* parent,
                                      const std::string& english, engine::Vector2 size,
                                      float fontSize);
// The cross at a dialog's top right corner ("Button_Close"), `inset` in from both edges.
engine::ui::Button* CreateCloseButton(engine::core::GameObject* dialog, float size, float inset);
// A label showing the translation of an English text.
engine::ui::Text* CreateLabel(
    const std::string& name, engine::core::GameObject* parent, const std::string& english,
    float size, engine::ui::Color color,
    engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleLeft);
// A label that code fills; it shrinks long texts to fit between `minSize` and `size`.
engine::ui::Text* CreateFittedText(const std::string& name, engine::core::GameObject* parent,
                                   float size, int minSize, engine::ui::Color color,
                                   engine::ui::TextAnchor alignment, bool bold);

// Sets a label's text; a screen built without that label leaves the reference empty.
void Put(const engine::core::Ref<engine::ui::Text>& label, const std::string& text);

// The uniform scale that fits a panel of `content` size into `area` less `margin` (both sides
// together): never above its design size, never below a tenth, so a tiny window still shows it.
float FitScale(engine::Vector2 area, engine::Vector2 content, engine::Vector2 margin);

// The colour of each hero rarity, indexed by HeroRarity (Rare first), the same wherever a
// rarity is shown.
std::array<engine::ui::Color, 5> RarityTints();

struct ScreenHeader {
  engine::ui::Image* bar = nullptr;
  engine::ui::Button* back = nullptr;
  engine::ui::Text* title = nullptr;
  engine::ui::Text* subtitle = nullptr;
};

// A full-screen page over the backdrop, hidden or shown as one object.
engine::core::GameObject* CreatePage(const std::string& name, engine::core::GameObject* parent);
// The header across the top of a page: Back at the top left ("Button_Back"), the title and a
// subtitle beside it.
ScreenHeader CreateScreenHeader(engine::core::GameObject* page, const std::string& titleEnglish,
                                const std::string& subtitleEnglish);

struct Card {
  engine::core::GameObject* root = nullptr;  // carries the card's button
  engine::ui::Button* button = nullptr;
  engine::ui::Image* background = nullptr;
  engine::ui::Image* glow = nullptr;   // behind the card, shown when it stands out
  engine::ui::Image* frame = nullptr;  // the outline in front, shown when it stands out
};

// A clickable card: a soft glow behind, the panel, the content the caller adds, the frame in
// front. Children added to `root` draw between the panel and the frame when the frame is moved
// last (FinishCard).
Card CreateCard(const std::string& name, engine::core::GameObject* parent, engine::Vector2 size);
// Puts the frame in front of the content added since CreateCard.
void FinishCard(const Card& card);

}  // namespace brasswold::lobby::widgets
