#pragma once
// Scenes are C++ builder functions registered by path. Loading a scene replaces every loaded
// scene except the persistent one (objects kept across loads). Object templates are builder
// functions too, instantiated under a parent.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine::core {

class Scene {
 public:
  const std::string& path() const { return path_; }
  // Last path segment without extension ("BW_MainMenu").
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  bool persistent() const { return persistent_; }
  // Root objects in order (destroyed ones excluded).
  std::vector<GameObject*> rootObjects() const;
  int handle() const { return handle_; }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Runtime;
  friend class Transform;
  std::string path_;
  std::string name_;
  bool loaded_ = false;
  bool persistent_ = false;
  int handle_ = 0;
  std::vector<GameObject*> roots_;
};

// The progress of an asynchronous scene load. Progress stops at 0.9 while activation is held
// back; activation happens at the start of a later frame once allowed.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allow_; }
  void SetAllowSceneActivation(bool allow) { allow_ = allow; }
  const std::string& scenePath() const { return path_; }

 private:
  friend class SceneManager;
  std::string path_;
  float progress_ = 0;
  bool done_ = false;
  bool allow_ = true;
};

using SceneBuilder = std::function<void(Scene&)>;

// Order of the scene-loaded handlers; lower runs first. The stored settings are applied
// before anything that reads them.
namespace scene_loaded_order {
inline constexpr int kSettings = 0;
inline constexpr int kLocalization = 10;
inline constexpr int kAudio = 20;
inline constexpr int kDefault = 100;
}  // namespace scene_loaded_order

class SceneManager {
 public:
  static void Register(const std::string& path, SceneBuilder builder);
  static bool IsRegistered(std::string_view path);
  // Resolves a registered path, accepting it with or without the ".scene" extension.
  static std::string Resolve(std::string_view path);
  static std::vector<std::string> RegisteredPaths();

  // Starts loading; nullptr when no scene is registered under the path (an error is logged).
  static std::shared_ptr<AsyncOperation> LoadAsync(std::string_view path);
  // Loads at the start of the next frame.
  static bool Load(std::string_view path);
  // Loads now, outside the frame (boot and tests).
  static bool LoadImmediate(std::string_view path);

  static Scene* activeScene();
  static Scene* persistentScene();
  static std::vector<Scene*> loadedScenes();  // the loaded scenes, then the persistent one
  // The same list without building it: loadedSceneAt(i) for i below loadedSceneCount().
  static size_t loadedSceneCount();
  static Scene* loadedSceneAt(size_t index);
  // `scene`'s place in loadedScenes() (SIZE_MAX when it is not loaded).
  static size_t LoadOrder(const Scene* scene);
  // Keeps an object (moved to the root) across scene loads.
  static void DontDestroyOnLoad(GameObject* object);

  // Handlers run after each scene is activated (the first scene too), by order then
  // attach order.
  [[nodiscard]] static Subscription SubscribeSceneLoaded(std::function<void(Scene&)> handler,
                                                         int order = scene_loaded_order::kDefault);

  // Where GameObject::Create puts a root: the scene being built, else the active scene.
  static Scene* sceneForNewObjects();

 private:
  friend class Runtime;
  static void ProcessPending();
  static void Activate(const std::string& path);
  static void Reset();
};

// ---- templates ----

class ObjectTemplate {
 public:
  using Builder = std::function<GameObject*(GameObject* parent)>;
  ObjectTemplate(std::string path, Builder builder);
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }
  GameObject* Build(GameObject* parent) const;

 private:
  std::string path_;
  std::string name_;
  Builder builder_;
};

class Templates {
 public:
  static std::shared_ptr<ObjectTemplate> Register(const std::string& path,
                                                  ObjectTemplate::Builder builder);
  static std::shared_ptr<ObjectTemplate> Find(std::string_view path);
};

// Builds a fresh copy of a template under `parent` (local placement as authored), named like
// the template; Awake and OnEnable run once the whole copy exists.
GameObject* Instantiate(const ObjectTemplate& tmpl, GameObject* parent = nullptr);
// Deep copy of an object and its subtree (components copied, references inside the tree
// remapped to the copies) under `parent`, keeping the original's local placement.
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);

// ---- scene queries (loaded scenes and the persistent one, depth-first in hierarchy
// order) ----

template <class T>
T* FindFirstObjectByType(bool includeInactive = false) {
  for (GameObject* g : Runtime::AllObjects(includeInactive))
    if (T* t = g->GetComponent<T>()) return t;
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsByType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* g : Runtime::AllObjects(includeInactive)) g->GetComponents(out);
  return out;
}
// The first active object with this name.
GameObject* FindObjectByName(std::string_view name, bool includeInactive = false);

// ---- start-up hooks ----

// Two stages run at program load: the reset stage clears static state, then the
// before-first-scene stage creates the run-wide services. Tests run them by hand.
class StartupHooks {
 public:
  enum class Stage { Reset, BeforeFirstScene };
  static void Register(Stage stage, std::string name, std::function<void()> hook);
  static void Run(Stage stage);
  static std::vector<std::string> Names(Stage stage);
  static void Unregister(std::string_view name);
};

}  // namespace engine::core
