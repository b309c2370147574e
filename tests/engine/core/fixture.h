#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine::core::testing {

// Each test starts and ends with an empty runtime.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
  // Lives through TearDown, where the last callbacks are recorded.
  std::vector<std::string> j;
};

// Records its callbacks into a shared journal: "<name>.<Callback>".
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string tag = "")
      : journal_(journal), tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    updates++;
    Note("Update");
  }
  void LateUpdate() override {
    lateUpdates++;
    Note("LateUpdate");
  }
  void FixedUpdate() override {
    fixedUpdates++;
    Note("FixedUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  int updates = 0;
  int lateUpdates = 0;
  int fixedUpdates = 0;

 private:
  void Note(const char* what) {
    if (journal_) journal_->push_back((tag_.empty() ? gameObject()->name() : tag_) + "." + what);
  }
  std::vector<std::string>* journal_;
  std::string tag_;
};

}  // namespace engine::core::testing
