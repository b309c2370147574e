/*
 * Refuses every install by throwing, so a caller cannot mistake a returned status for a package
 * handed over.
 */
#include "game/updates/desktop_package_installer.h"

#include <stdexcept>

namespace brasswold::updates {

std::string DesktopPackageInstaller::Install(const std::string&, const std::string&,
                                             const std::string&, int32_t) {
  throw std::runtime_error("this platform has no package installer");
}

}  // namespace brasswold::updates
