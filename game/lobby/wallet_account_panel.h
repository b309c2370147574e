#pragma once
// The wallet and account panel: where a guest becomes a backend account and manages it
// (connect, the guest-save question, refresh with payment recovery, disconnect, a two-step
// deletion). It shows the account state, the connected wallet, the latest purchase and the last
// error, and on beta builds a view of the payment trace.
//
// The panel only reads the account client and starts its operations; every change reaches it
// through CloudAccountService::Changed and it redraws everything from the client each time, so
// nothing it shows can go stale. It lives under the root canvas of whatever opened it and is
// destroyed when closed.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace brasswold::lobby {

class WalletAccountPanel : public engine::core::Component {
 public:
  static constexpr const char* kTemplatePath = "Brasswold/WalletPanel";
  static constexpr const char* kMissingTemplate = "Quellmark wallet panel asset is missing.";
  static constexpr const char* kDebugButtonName = "PaymentDebugButton";
  static constexpr const char* kDebugViewName = "PaymentDebug";

  // Wired in the template.
  engine::core::Ref<engine::ui::RectTransform> panel;
  engine::core::Ref<engine::ui::Text> title;
  engine::core::Ref<engine::ui::Text> status;
  engine::core::Ref<engine::ui::Text> details;
  engine::core::Ref<engine::ui::Text> primaryLabel;
  engine::core::Ref<engine::ui::Text> secondaryLabel;
  engine::core::Ref<engine::ui::Text> refreshLabel;
  engine::core::Ref<engine::ui::Text> disconnectLabel;
  engine::core::Ref<engine::ui::Text> deleteLabel;
  engine::core::Ref<engine::ui::Button> primary;
  engine::core::Ref<engine::ui::Button> secondary;
  engine::core::Ref<engine::ui::Button> refresh;
  engine::core::Ref<engine::ui::Button> disconnect;
  engine::core::Ref<engine::ui::Button> deleteButton;
  engine::core::Ref<engine::ui::Button> close;
  // Run time.
  bool deleteConfirmation = false;
  engine::core::Ref<engine::ui::Button> paymentDebugButton;
  engine::core::Ref<engine::core::GameObject> paymentDebugOverlay;
  engine::core::Ref<engine::ui::Text> paymentDebugText;

  // Opens the panel under the root canvas above `caller` (reusing one already there); does
  // nothing without a root canvas or while the account client is busy.
  static void Open(engine::core::GameObject* caller);
  // The panel under the root canvas above `caller`, inactive ones included; none without.
  static WalletAccountPanel* Find(engine::core::GameObject* caller);
  // A panel is showing under that root canvas: it takes Escape itself, before the screen
  // beneath.
  static bool IsOpenOver(engine::core::GameObject* caller);

  // Recomputes every label, visibility and interactable state from the account client.
  void Refresh();
  // Destroys the panel unless the account client is busy.
  void Close();
  void OpenPaymentDebug();
  void ClosePaymentDebug();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void PressPrimary();
  void PressSecondary();
  void PressRefresh();
  void PressDisconnect();
  void PressDelete();
  static engine::core::Task<void> RefreshAndRecover();
  void EnsurePaymentDebugButton();
  void RefreshPaymentDebug();

  engine::core::Subscriptions wiring_;
  // The sizes the card was last fitted for (none yet: negative).
  engine::Vector2 fittedArea_{-1, -1};
  engine::Vector2 fittedCard_{-1, -1};
  // The debug view's own buttons keep their actions while the panel is inactive.
  engine::core::Subscriptions debugWiring_;
};

}  // namespace brasswold::lobby
