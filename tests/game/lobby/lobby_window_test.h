#pragma once
// A lobby window test in one language: a hidden window for the suite (the cases skip themselves
// where no OpenGL context can be had), and each case a guest at the start of a run with the
// fake backend and the test wallet behind the account, in the language of its parameter.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/render/host.h"
#include "game/localization/game_localization.h"
#include "tests/fakes/window_shot.h"
#include "tests/game/cloud/wallet_fixture.h"

namespace brasswold::lobby {

class LobbyWindowTest : public testing::WalletTest,
                        public ::testing::WithParamInterface<localization::GameLanguage> {
 protected:
  static void SetUpTestSuite() { open_ = testing::OpenHiddenWindow("lobby_gl_tests"); }
  static void TearDownTestSuite() {
    engine::core::Runtime::Reset();
    engine::render::Host::Close();
  }
  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no display for an OpenGL context";
    WalletTest::SetUp();
    localization::GameLocalization::UseForThisRun(GetParam());
    code_ = localization::GameLocalization::Code(GetParam());
  }
  void TearDown() override {
    if (!open_) return;
    localization::GameLocalization::UseForThisRun(localization::GameLanguage::English);
    WalletTest::TearDown();
  }

  static inline bool open_ = false;
  std::string code_;  // the language's code, ending every picture's name
};

// Runs a suite in English and French, the cases named by the language's code.
#define BW_LOBBY_WINDOW_LANGUAGES(Suite)                                                          \
  INSTANTIATE_TEST_SUITE_P(                                                                       \
      Languages, Suite,                                                                           \
      ::testing::Values(localization::GameLanguage::English, localization::GameLanguage::French), \
      [](const auto& info) { return localization::GameLocalization::Code(info.param); })

}  // namespace brasswold::lobby
