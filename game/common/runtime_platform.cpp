/*
 * Keeps the platform kind in one function-local static that the queries share, so a kind set by a
 * test holds from the next query on.
 */
#include "game/common/runtime_platform.h"

namespace brasswold::common {

namespace {
RuntimePlatformKind& Kind() {
  static RuntimePlatformKind kind = RuntimePlatformKind::Desktop;
  return kind;
}
}  // namespace

RuntimePlatformKind RuntimePlatform::Current() {
  return Kind();
}

bool RuntimePlatform::IsMobile() {
  return Kind() == RuntimePlatformKind::Android || Kind() == RuntimePlatformKind::IPhone;
}

void RuntimePlatform::SetForTests(RuntimePlatformKind kind) {
  Kind() = kind;
}

}  // namespace brasswold::common
