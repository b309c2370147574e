/*
 * Makes the boot overlay available by passing the call to UpdateBootView::RegisterTemplate.
 */
#include "game/updates/boot/registration.h"

#include "game/updates/boot/update_boot_view.h"

namespace brasswold::updates::boot {

void RegisterUpdateBoot() {
  UpdateBootView::RegisterTemplate();
}

}  // namespace brasswold::updates::boot
