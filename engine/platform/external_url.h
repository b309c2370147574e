#pragma once
// Opening a web page outside the game (a store page) with the system's browser or store app.
// Tests and headless runs install their own opener, so nothing leaves the process.

#include <functional>
#include <string>

namespace engine::platform {

class ExternalUrl {
 public:
  using Opener = std::function<bool(const std::string& url)>;

  // False when the system could not open it.
  static bool Open(const std::string& url);
  // None restores the system's opener.
  static void SetOpener(Opener opener);
};

}  // namespace engine::platform
