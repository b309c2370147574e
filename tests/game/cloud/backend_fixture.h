#pragma once
// An account signed in to the fake backend: the account object of the game with a session of
// its own (token and the backend's snapshot), a configuration naming the backend, and the HTTP
// client replaced by the in-process double. Development mode is on, so the diagnostic lines are
// written and can be read back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_configuration.h"
#include "tests/fakes/fake_backend.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::testing {

// Frames until the task ends (the in-process double answers a frame after each request); its
// result, or its failure thrown.
template <class T>
auto FinishTask(engine::core::Task<T> task, int frames) {
  engine::core::RunUntilComplete([&] { return task.IsCompleted(); }, frames);
  EXPECT_TRUE(task.IsCompleted());
  if constexpr (!std::is_void_v<T>) {
    return task.Result();
  } else {
    task.Result();
  }
}

// The account with the session seams a login and a logout would use.
class SessionAccount : public cloud::CloudAccountService {
 public:
  void StartSession(const FakeBackend& backend) {
    token_ = backend.token;
    Apply(std::make_shared<cloud::CloudSnapshot>(
        common::FromJsonText<cloud::CloudSnapshot>(backend.Snapshot().dump(), "session")));
  }
  // What a logout does to requests in flight.
  void EndSession() {
    token_.clear();
    ++generation_;
  }
  void DropToken() { token_.clear(); }
  const std::optional<cloud::CloudMatchSession>& HeldMatch() const { return match_; }
  const std::optional<cloud::CloudAction>& PendingAction() const { return pendingAction_; }
};

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFreshGame();
    engine::core::Runtime::SetDevMode(true);
    engine::net::Http::SetClient(&client_);
    auto* object = engine::core::GameObject::Create(cloud::CloudAccountService::kObjectName);
    engine::core::SceneManager::DontDestroyOnLoad(object);
    account_ = object->AddComponent<SessionAccount>();
    ASSERT_EQ(cloud::CloudAccountService::Current(), account_);
    Configure(client_.origin() + "/");
    account_->StartSession(backend_);
  }
  void TearDown() override {
    engine::core::Runtime::Reset();
    engine::net::Http::SetClient(nullptr);
    engine::core::Runtime::SetDevMode(false);
    engine::assets::Resources::UnloadAll();
  }

  void Configure(const std::string& origin) {
    auto configuration = std::make_shared<cloud::CloudConfiguration>();
    configuration->SetApiOrigin(origin);
    account_->SetConfiguration(configuration);
  }

  template <class T>
  static auto Finish(engine::core::Task<T> task, int frames = 200) {
    return FinishTask(std::move(task), frames);
  }

  // The last request the account sent on this path (below "/api/").
  const engine::net::HttpRequest* LastSent(const std::string& path) const {
    const std::string url = client_.origin() + "/api/" + path;
    for (auto it = client_.sent().rbegin(); it != client_.sent().rend(); ++it)
      if (it->url == url) return &*it;
    return nullptr;
  }
  std::vector<BackendRequest> Received(const std::string& path) const {
    std::vector<BackendRequest> found;
    for (auto& r : backend_.requests())
      if (r.path == path) found.push_back(r);
    return found;
  }

  engine::core::LogCapture log_;
  FakeBackend backend_;
  FakeBackendClient client_{backend_};
  SessionAccount* account_ = nullptr;
};

}  // namespace brasswold::testing
