#pragma once
// Relabels a whole screen: placed on an interface object, it keeps every text label below it in
// the current language, so screens need no code for their static labels. It tracks the labels
// that exist when the object is created (a nested relabeller takes the labels below it) and
// translates each label's English source text again on every language change and every 0.15 s
// of unscaled time (so also while the game is paused). A label that code rewrites takes the new
// text as its source: English written by code is translated within one period, and a text code
// wrote in the current language stays as it is, because no table holds it.
//
// Labels that show a name a player or a server chose are exempt (UiLocalizationRoot::Exempt):
// a player called "Settings" must not read "RÉGLAGES".

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/localization/game_localization.h"

namespace brasswold::localization {

// Marks a label the relabellers leave alone.
class UiLocalizationExempt : public engine::core::Component {};

class UiLocalizationRoot : public engine::core::Component {
 public:
  static constexpr double kPeriodSeconds = 0.15;

  struct Entry {
    engine::core::Ref<engine::ui::Text> Label;
    // The English text the label stands for.
    std::string Source;
    // What this relabeller last wrote (or found) in the label.
    std::string Rendered;
  };

  // One pass over the tracked labels.
  void Refresh();
  const std::vector<Entry>& Entries() const { return entries_; }

  // The source text in the current language: whole, else line by line, else the few words
  // that stand alone in counters ("KILLS 3"). Generated player names ("HERO-…") and texts that
  // name the product stay as they are.
  static std::string Localize(std::string_view source);

  // Marks `label` so that no relabeller touches it; returns it.
  static engine::ui::Text* Exempt(engine::ui::Text* label);
  static bool IsExempt(const engine::ui::Text* label);

  void RemapReferences(const engine::core::RefRemap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // Translates again only the labels code rewrote, unless the language or the downloaded
  // texts changed since the last whole pass (then every label).
  void RefreshRewritten();

  std::vector<Entry> entries_;
  double nextCheck_ = 0;
  // What the last whole pass translated with.
  GameLanguage passLanguage_ = GameLanguage::English;
  uint64_t passTexts_ = 0;
  engine::core::Subscription changed_;
};

}  // namespace brasswold::localization
