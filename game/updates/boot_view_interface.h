#pragma once
// What the updater asks of its boot overlay: a status text with an optional progress bar, or
// an offer with up to three buttons, and hiding it for good. The overlay itself (its layout,
// its texts in the player's language) is the boot screen's; the updater passes English texts.

#include <functional>
#include <string>

namespace brasswold::updates {

class IUpdateBootView {
 public:
  using Action = std::function<void()>;

  virtual ~IUpdateBootView() = default;
  // Shows the overlay with a status; the progress bar shows `fraction` while downloading.
  virtual void Show(const std::string& text, double fraction) = 0;
  // Shows a message with the buttons: UPDATE only when `install` is given, PLAY OFFLINE and
  // RETRY always.
  virtual void Offer(const std::string& message, Action install, Action play, Action again) = 0;
  virtual void Hide() = 0;
};

}  // namespace brasswold::updates
