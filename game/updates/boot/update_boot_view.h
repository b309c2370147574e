#pragma once
// The boot overlay of the updater: a status text in the player's language, a progress bar
// while downloading, and up to three buttons (UPDATE, PLAY OFFLINE, RETRY) when the player
// must choose. It draws above every scene and blocks what lies beneath. Its texts have a table
// of their own, chosen by the current language only, so downloaded content never changes
// what the updater says.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/updates/boot_view_interface.h"

namespace brasswold::updates::boot {

class UpdateBootView : public engine::core::Component, public IUpdateBootView {
 public:
  static constexpr const char* kTemplatePath = "Brasswold/UpdateBootView";
  static constexpr const char* kDownloading = "DOWNLOADING UPDATE";

  engine::core::Ref<engine::ui::Text> status;
  engine::core::Ref<engine::ui::Slider> progress;
  engine::core::Ref<engine::ui::Button> update;
  engine::core::Ref<engine::ui::Button> offline;
  engine::core::Ref<engine::ui::Button> retry;

  void Show(const std::string& text, double fraction) override;
  void Offer(const std::string& message, Action install, Action play, Action again) override;
  void Hide() override;

  // One of the twelve boot texts in the current language; any other text unchanged.
  static std::string Copy(std::string_view text);

  // Builds the overlay under `parent`; registered as the template at kTemplatePath.
  static engine::core::GameObject* Build(engine::core::GameObject* parent);
  static void RegisterTemplate();

  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Bind(engine::ui::Button* button, std::string_view label, const Action& action,
            engine::core::Subscription& slot);
  void ShowButtons(bool visible);

  engine::core::Subscription updateClick_;
  engine::core::Subscription offlineClick_;
  engine::core::Subscription retryClick_;
};

}  // namespace brasswold::updates::boot
