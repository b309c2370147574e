#pragma once
// Screens drawn in a hidden window for pixel tests: the window opened once per suite (quietly,
// false where no OpenGL context can be had), and one frame presented, saved and read back. A
// picture is kept under its name in the folder BRASSWOLD_SCREENSHOT_DIR names; otherwise it
// goes through a scratch file no other test or process shares, removed at once.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/host.h"
#include "engine/render/texture.h"

namespace brasswold::testing {

inline bool OpenHiddenWindow(const std::string& title) {
  engine::core::LogCapture quiet;
  engine::render::WindowOptions o;
  o.title = title;
  o.hidden = true;
  o.vsync = false;
  return engine::render::Host::Open(o);
}

inline std::string ScreenshotKeepDir() {
  const char* dir = std::getenv("BRASSWOLD_SCREENSHOT_DIR");
  return dir && *dir ? dir : "";
}

// The last frame as saved (rows bottom-up, RGBA); no pixels when it could not be read.
struct WindowShot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

inline WindowShot PresentAndShoot(const std::string& name) {
  engine::render::Host::Present();
  const std::string keep = ScreenshotKeepDir();
  const std::string path = !keep.empty() ? keep + "/" + name + ".png"
                                         : ::testing::TempDir() + "window_shot_" + name + "_" +
                                               std::to_string(::getpid()) + ".png";
  EXPECT_TRUE(engine::render::Host::SaveScreenshot(path)) << path;
  auto image = engine::render::Texture2D::LoadPng(path);
  if (keep.empty()) std::remove(path.c_str());
  if (!image) return {};
  return {image->width(), image->height(),
          std::vector<uint8_t>(image->pixels().begin(), image->pixels().end())};
}

// The last frame's pixels (rows bottom-up, RGBA); empty when it could not be read.
inline std::vector<uint8_t> PresentAndRead(const std::string& name) {
  return PresentAndShoot(name).pixels;
}

}  // namespace brasswold::testing
