/*
 * Returns the version string fixed at compile time, with a fallback when none is defined.
 */
#include "engine/platform/app_version.h"

#ifndef BRASSWOLD_VERSION
#define BRASSWOLD_VERSION "0.0.0"
#endif

namespace engine::platform {

std::string_view AppVersion() {
  return BRASSWOLD_VERSION;
}

}  // namespace engine::platform
