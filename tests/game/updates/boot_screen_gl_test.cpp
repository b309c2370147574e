// The boot overlay in a real window, in English, French and Portuguese: an offer with a
// package draws the UPDATE button and one without leaves its place empty, and the download
// status draws its bar. Checked in pixels; with BRASSWOLD_SCREENSHOT_DIR set each picture is
// also written there. Skipped where no OpenGL context can be had.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/render/host.h"
#include "engine/render/texture.h"
#include "game/localization/game_localization.h"
#include "game/updates/boot/update_boot_view.h"
#include "tests/fakes/fresh_game.h"
#include "tests/fakes/window_shot.h"

namespace brasswold::updates {
namespace {

namespace render = engine::render;
using boot::UpdateBootView;
using localization::GameLanguage;
using localization::GameLocalization;

class BootScreenGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    open_ = brasswold::testing::OpenHiddenWindow("boot_screen_gl_tests");
  }
  static void TearDownTestSuite() {
    engine::core::Runtime::Reset();
    render::Host::Close();
  }
  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no display for an OpenGL context";
    testing::StartFreshGame();
    view_ = UpdateBootView::Build(nullptr)->GetComponent<UpdateBootView>();
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override { engine::core::Runtime::Reset(); }

  // Draws a frame and gives its pixels (rows bottom-up, RGBA).
  std::vector<uint8_t> Draw(const std::string& name) {
    engine::core::FrameDriver::Step();
    brasswold::testing::WindowShot shot = brasswold::testing::PresentAndShoot(name);
    width_ = shot.width;
    height_ = shot.height;
    return std::move(shot.pixels);
  }
  // Pixels that differ between two frames in a box around a point given in the 1280 x 720
  // layout from the top left.
  int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int cx, int cy,
                int halfWidth, int halfHeight) const {
    if (a.size() != b.size() || a.empty()) return -1;
    const float sx = width_ / 1280.0f, sy = height_ / 720.0f;
    int count = 0;
    for (int y = int((cy - halfHeight) * sy); y < int((cy + halfHeight) * sy); ++y)
      for (int x = int((cx - halfWidth) * sx); x < int((cx + halfWidth) * sx); ++x) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        const size_t at = (size_t(height_ - 1 - y) * width_ + x) * 4;
        count += std::memcmp(&a[at], &b[at], 3) != 0;
      }
    return count;
  }

  static inline bool open_ = false;
  UpdateBootView* view_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(BootScreenGL, OffersAndTheDownloadDrawInEachLanguage) {
  const UpdateBootView::Action act = [] {};
  for (GameLanguage language :
       {GameLanguage::English, GameLanguage::French, GameLanguage::Portuguese}) {
    SCOPED_TRACE(GameLocalization::Code(language));
    GameLocalization::UseForThisRun(language);
    const std::string code = GameLocalization::Code(language);
    view_->Offer("ALLOW APK INSTALL, THEN RETRY", act, act, act);
    const std::vector<uint8_t> withUpdate = Draw("boot_permission_" + code);
    view_->Offer("UPDATE UNAVAILABLE", nullptr, act, act);
    const std::vector<uint8_t> withoutUpdate = Draw("boot_unavailable_" + code);
    view_->Show("DOWNLOADING UPDATE", 0.75);
    const std::vector<uint8_t> downloading = Draw("boot_downloading_" + code);

    // The UPDATE button sits right of the middle below the status.
    EXPECT_GT(Differing(withUpdate, withoutUpdate, 640 + 244, 360 + 96, 100, 24), 1000);
    // PLAY OFFLINE stays where it was.
    EXPECT_LT(Differing(withUpdate, withoutUpdate, 640, 360 + 96, 100, 20), 400);
    // The bar takes the buttons' band's place above them.
    EXPECT_GT(Differing(withoutUpdate, downloading, 640, 360 + 22, 280, 10), 1000);
  }
}

}  // namespace
}  // namespace brasswold::updates
