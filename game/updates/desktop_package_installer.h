#pragma once
// The package installer of builds without one (the desktop): a desktop build never runs the
// updater, but one made to act as a phone (a test, a demo) must fail an install clearly
// instead of pretending a package went anywhere.

#include "game/updates/package_installer.h"

namespace brasswold::updates {

class DesktopPackageInstaller final : public IPackageInstaller {
 public:
  std::string Install(const std::string& packagePath, const std::string& sha256,
                      const std::string& certificateSha256, int32_t versionCode) override;
};

}  // namespace brasswold::updates
