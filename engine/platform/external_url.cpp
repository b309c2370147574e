/*
 * Sends a URL to the installed opener, or to SDL while none is installed.
 */
#include "engine/platform/external_url.h"

#include <SDL.h>

namespace engine::platform {

namespace {

ExternalUrl::Opener& Installed() {
  static ExternalUrl::Opener opener;
  return opener;
}

}  // namespace

bool ExternalUrl::Open(const std::string& url) {
  if (Installed()) return Installed()(url);
  // SDL returns 0 on success and -1 on failure.
  return SDL_OpenURL(url.c_str()) == 0;
}

void ExternalUrl::SetOpener(Opener opener) {
  Installed() = std::move(opener);
}

}  // namespace engine::platform
