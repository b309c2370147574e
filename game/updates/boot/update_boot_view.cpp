/*
 * Builds the boot overlay and switches it between showing progress and asking for a choice. Build
 * creates the objects, wires them to the view and leaves the root inactive. Show activates the
 * root without buttons; Offer goes through Show first, then reveals the buttons and binds their
 * actions; Hide deactivates the root. Status and button texts pass through Copy, which uses the
 * English text as its key, so callers pass English whatever the player's language is.
 */
#include "game/updates/boot/update_boot_view.h"

#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/localization/game_localization.h"

namespace brasswold::updates::boot {

namespace {

using engine::Vector2;
using engine::core::GameObject;
using localization::GameLanguage;
using localization::GameLocalization;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

// English, French, Spanish, Portuguese, Italian.
struct BootText {
  // Both the key that Copy searches for and the text shown in English.
  std::string_view english;
  // Indexed by ColumnOf, so the order here and the numbers there must change together.
  std::array<std::string_view, 4> others;
};

// Callers pass these English texts letter for letter. If one is reworded only here, Copy finds no
// row and the text stays untranslated.
constexpr BootText kBootTexts[] = {
    {"CHECKING FOR UPDATES",
     {"VÉRIFICATION DES MISES À JOUR", "BUSCANDO ACTUALIZACIONES", "VERIFICANDO ATUALIZAÇÕES",
      "RICERCA AGGIORNAMENTI"}},
    {"DOWNLOADING UPDATE",
     {"TÉLÉCHARGEMENT", "DESCARGANDO ACTUALIZACIÓN", "BAIXANDO ATUALIZAÇÃO",
      "DOWNLOAD AGGIORNAMENTO"}},
    {"VERIFYING UPDATE", {"VÉRIFICATION", "VERIFICANDO", "VERIFICANDO", "VERIFICA"}},
    {"UPDATE AVAILABLE",
     {"MISE À JOUR DISPONIBLE", "ACTUALIZACIÓN DISPONIBLE", "ATUALIZAÇÃO DISPONÍVEL",
      "AGGIORNAMENTO DISPONIBILE"}},
    {"UPDATE REQUIRED",
     {"MISE À JOUR REQUISE", "ACTUALIZACIÓN NECESARIA", "ATUALIZAÇÃO NECESSÁRIA",
      "AGGIORNAMENTO NECESSARIO"}},
    {"UPDATE UNAVAILABLE",
     {"MISE À JOUR INDISPONIBLE — HORS LIGNE POSSIBLE",
      "ACTUALIZACIÓN NO DISPONIBLE — JUEGA SIN CONEXIÓN",
      "ATUALIZAÇÃO INDISPONÍVEL — JOGUE OFFLINE", "AGGIORNAMENTO NON DISPONIBILE — GIOCA OFFLINE"}},
    {"MAINTENANCE",
     {"MAINTENANCE — MODE HORS LIGNE", "MANTENIMIENTO — MODO SIN CONEXIÓN",
      "MANUTENÇÃO — MODO OFFLINE", "MANUTENZIONE — MODALITÀ OFFLINE"}},
    {"CONFIRM ANDROID UPDATE",
     {"CONFIRME LA MISE À JOUR ANDROID", "CONFIRMA LA ACTUALIZACIÓN ANDROID",
      "CONFIRME A ATUALIZAÇÃO ANDROID", "CONFERMA L’AGGIORNAMENTO ANDROID"}},
    {"ALLOW APK INSTALL, THEN RETRY",
     {"AUTORISE L’INSTALLATION, PUIS RÉESSAIE", "PERMITE INSTALAR Y REINTENTA",
      "PERMITA INSTALAR E TENTE NOVAMENTE", "CONSENTI L’INSTALLAZIONE E RIPROVA"}},
    {"UPDATE", {"METTRE À JOUR", "ACTUALIZAR", "ATUALIZAR", "AGGIORNA"}},
    {"PLAY OFFLINE", {"JOUER HORS LIGNE", "JUGAR SIN CONEXIÓN", "JOGAR OFFLINE", "GIOCA OFFLINE"}},
    {"RETRY", {"RÉESSAYER", "REINTENTAR", "TENTAR NOVAMENTE", "RIPROVA"}},
};

size_t ColumnOf(GameLanguage language) {
  switch (language) {
    case GameLanguage::French:
      return 0;
    case GameLanguage::Spanish:
      return 1;
    case GameLanguage::Portuguese:
      return 2;
    case GameLanguage::Italian:
      return 3;
    case GameLanguage::English:
      break;
  }
  // English has no column in others. SIZE_MAX is not a usable index, so the caller must test for
  // it before reading the array.
  return SIZE_MAX;
}

// The label starts empty because Bind writes it, in the current language, at each Offer.
ui::Button* CreateBootButton(const std::string& name, GameObject* parent, float x, bool primary) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Button* button = controls::CreateButton(name, parent, "", {228, 56});
  button->GetComponent<ui::RectTransform>()->SetAnchoredPosition({x, -96});
  if (!primary) button->GetComponent<ui::Image>()->SetColor(theme.panel);
  // French and Portuguese labels run long: they shrink before they would overflow.
  ui::Text* label = button->GetComponentInChildren<ui::Text>(true);
  label->SetHorizontalOverflow(ui::HorizontalWrapMode::Wrap);
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(16);
  label->SetResizeTextMaxSize(22);
  label->rectTransform()->SetOffsetMin({10, 4});
  label->rectTransform()->SetOffsetMax({-10, -4});
  return button;
}

}  // namespace

// Reads the language at each call, so a change of language reaches a text the next time it is set.
// For "RETRY" in Spanish the column is 1 and the result is "REINTENTAR".
std::string UpdateBootView::Copy(std::string_view text) {
  const size_t column = ColumnOf(GameLocalization::Current());
  for (const BootText& row : kBootTexts) {
    if (row.english != text) continue;
    return std::string(column == SIZE_MAX ? row.english : row.others[column]);
  }
  return std::string(text);
}

void UpdateBootView::Show(const std::string& text, double fraction) {
  gameObject()->SetActive(true);
  // Progress withdraws an earlier offer: its buttons must not stay on screen while new work runs.
  ShowButtons(false);
  // Compared before translation, since kDownloading is the English key and would not match a
  // translated text.
  const bool downloading = text == kDownloading;
  std::string shown = Copy(text);
  // Rounding down keeps 100% for a finished download: 0.999 shows as 99%.
  if (downloading)
    shown += " " + std::to_string(static_cast<int>(std::floor(fraction * 100))) + "%";
  if (ui::Text* label = status.get()) label->SetText(shown);
  if (ui::Slider* bar = progress.get()) {
    bar->gameObject()->SetActive(downloading);
    bar->SetValueWithoutNotify(static_cast<float>(fraction));
  }
}

// Show has to come first because it hides the buttons that the next line reveals.
void UpdateBootView::Offer(const std::string& message, Action install, Action play, Action again) {
  Show(message, 0);
  ShowButtons(true);
  // Without an install action the UPDATE button disappears, leaving PLAY OFFLINE and RETRY.
  if (ui::Button* button = update.get())
    button->gameObject()->SetActive(static_cast<bool>(install));
  Bind(update.get(), "UPDATE", install, updateClick_);
  Bind(offline.get(), "PLAY OFFLINE", play, offlineClick_);
  Bind(retry.get(), "RETRY", again, retryClick_);
}

void UpdateBootView::Hide() {
  gameObject()->SetActive(false);
}

void UpdateBootView::Bind(ui::Button* button, std::string_view label, const Action& action,
                          engine::core::Subscription& slot) {
  if (!button) return;
  if (ui::Text* text = button->GetComponentInChildren<ui::Text>(true)) text->SetText(Copy(label));
  // The old subscription goes before the new one is made; otherwise a second Offer would leave two
  // actions on one click.
  button->onClick().Clear();
  slot.Reset();
  if (action) slot = button->onClick().Subscribe(action);
}

// A button reference that is not set is skipped, so a view with fewer buttons still works.
void UpdateBootView::ShowButtons(bool visible) {
  for (ui::Button* button : {update.get(), offline.get(), retry.get()})
    if (button) button->gameObject()->SetActive(visible);
}

// The click slots are left out; Bind fills them at each Offer.
void UpdateBootView::RemapReferences(const engine::core::RefRemap& map) {
  status.Remap(map);
  progress.Remap(map);
  update.Remap(map);
  offline.Remap(map);
  retry.Remap(map);
}

GameObject* UpdateBootView::Build(GameObject* parent) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // Above every scene's own canvases, and hidden until the updater shows it.
  GameObject* root = ui::CreateUiObject("UpdateBootView", parent);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->SetSortingOrder(1000);
  auto* scaler = root->AddComponent<ui::CanvasScaler>();
  scaler->SetUiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // Sizes and positions below are in units of a 1280 by 720 screen. At 1920 by 1080, 1.5 times as
  // large both ways, a button 228 units wide covers 342 pixels.
  scaler->SetReferenceResolution({1280, 720});
  scaler->SetMatchWidthOrHeight(0.5f);
  root->AddComponent<ui::GraphicRaycaster>();
  // The event system sits under the root, so it is switched on and off together with the overlay.
  GameObject::Create("EventSystem", root)->AddComponent<ui::EventSystem>();

  // The lobby waits beneath: the backdrop hides it and takes every press.
  ui::Image* backdrop = controls::CreatePanel("Backdrop", root, theme.field, 0);
  backdrop->rectTransform()->SetStretch();

  ui::Image* panel = controls::CreatePanel("Panel", root, theme.panelRaised);
  panel->rectTransform()->SetSizeDelta({760, 320});
  GameObject* body = panel->gameObject();

  ui::Text* title = controls::CreateText("Title", body, "BRASSWOLD", 20, theme.accent,
                                         ui::TextAnchor::MiddleCenter);
  title->SetFontStyle(ui::FontStyle::Bold);
  title->rectTransform()->SetSizeDelta({700, 28});
  title->rectTransform()->SetAnchoredPosition({0, 128});

  ui::Text* statusLabel =
      controls::CreateText("Status", body, "", 32, theme.text, ui::TextAnchor::MiddleCenter);
  statusLabel->SetFontStyle(ui::FontStyle::Bold);
  statusLabel->SetHorizontalOverflow(ui::HorizontalWrapMode::Wrap);
  // The longer translations wrap inside the 700 by 96 box and may shrink from size 32 down to 20.
  statusLabel->SetResizeTextForBestFit(true);
  statusLabel->SetResizeTextMinSize(20);
  statusLabel->SetResizeTextMaxSize(32);
  statusLabel->rectTransform()->SetSizeDelta({700, 96});
  statusLabel->rectTransform()->SetAnchoredPosition({0, 56});

  ui::Slider* bar = controls::CreateSlider("Progress", body, {600, 24});
  bar->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -22});
  // The bar only displays progress; the player must not be able to drag it.
  bar->SetInteractable(false);

  // The view is added to the root, the same object that Show and Hide switch on and off.
  auto* view = root->AddComponent<UpdateBootView>();
  view->status = statusLabel;
  view->progress = bar;
  // Positions 244 apart leave 16 units between buttons 228 wide, and the row of 716 fits the
  // panel's 760. UPDATE alone keeps the primary colour.
  view->retry = CreateBootButton("Retry", body, -244, false);
  view->offline = CreateBootButton("PlayOffline", body, 0, false);
  view->update = CreateBootButton("Update", body, 244, true);
  root->SetActive(false);
  return root;
}

void UpdateBootView::RegisterTemplate() {
  // Hands over the builder function under the path, not a finished overlay.
  engine::core::Templates::Register(kTemplatePath, &UpdateBootView::Build);
}

}  // namespace brasswold::updates::boot
