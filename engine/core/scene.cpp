/*
 * Turns registered builder functions into live scenes, and builds or clones object trees inside
 * them. A queued load waits in a pending list until ProcessPending hands it to Activate, which
 * destroys the previous roots, installs an empty scene as the active one, lets the builder fill it
 * and then calls the scene-loaded handlers. Scene bookkeeping shares one SceneState, while
 * templates and start-up hooks each keep a static registry of their own. A path must be registered
 * before a load names it, because the lookup happens at the request.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"

namespace engine::core {

namespace {

struct LoadedHandler {
  int order;
  uint64_t seq;
  std::function<void(Scene&)> fn;
};

// Between calls, `active` is null or points into `scenes`, so the two must change together.
// `building` is set just while a builder runs and takes priority over `active` for new root
// objects.
struct SceneState {
  std::map<std::string, SceneBuilder, std::less<>> builders;
  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes (normally one)
  std::unique_ptr<Scene> persistent;
  Scene* active = nullptr;
  Scene* building = nullptr;
  int nextHandle = 1;
  std::vector<std::shared_ptr<AsyncOperation>> pending;
  std::shared_ptr<std::vector<LoadedHandler>> handlers =
      std::make_shared<std::vector<LoadedHandler>>();
  uint64_t handlerSeq = 1;
};

// Created on first use, so registrations made by static initializers in other source files find it
// ready.
SceneState& SS() {
  static SceneState s;
  return s;
}

// Only the scene files' own extension: any other dot belongs to the name.
std::string StripSceneExtension(std::string_view path) {
  constexpr std::string_view kExtension = ".scene";
  // The strict size test leaves a path that is exactly ".scene" alone instead of reducing it to
  // nothing. "Menus/Main.scene" becomes "Menus/Main", while "Level1.2" is unchanged.
  if (path.size() > kExtension.size() && path.ends_with(kExtension)) {
    path.remove_suffix(kExtension.size());
  }
  return std::string(path);
}

// For "Menus/Main.scene" the stripped path is "Menus/Main", the slash is at 5, and substr(6) gives
// "Main". A path without a slash is returned whole.
std::string LastSegment(std::string_view path) {
  std::string p = StripSceneExtension(path);
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Handlers list removable through Subscription.
struct HandlerList : detail::EventListBase {
  // Holds no entries itself: it edits the shared handler list, matching the seq that
  // SubscribeSceneLoaded gave out. An unknown id removes nothing.
  void Remove(uint64_t id) override {
    auto& v = *SS().handlers;
    v.erase(
        std::remove_if(v.begin(), v.end(), [id](const LoadedHandler& h) { return h.seq == id; }),
        v.end());
  }
};
std::shared_ptr<HandlerList>& HandlerToken() {
  static auto t = std::make_shared<HandlerList>();
  return t;
}

}  // namespace

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (GameObject* g : roots_)
    if (!g->destroyed_) out.push_back(g);
  return out;
}

void SceneManager::Register(const std::string& path, SceneBuilder builder) {
  // Registering a path again replaces its builder; scenes already built from the old one are
  // unaffected.
  SS().builders[StripSceneExtension(path)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view path) {
  return SS().builders.count(StripSceneExtension(path)) > 0;
}

// An empty result means "not registered", and both load functions test for exactly that.
std::string SceneManager::Resolve(std::string_view path) {
  std::string p = StripSceneExtension(path);
  return SS().builders.count(p) ? p : std::string();
}

std::vector<std::string> SceneManager::RegisteredPaths() {
  std::vector<std::string> out;
  for (auto& [k, v] : SS().builders) out.push_back(k);
  return out;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(std::string_view path) {
  std::string resolved = Resolve(path);
  if (resolved.empty()) {
    Log::Error("Engine", "no scene is registered under \"" + std::string(path) + "\"");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->path_ = resolved;
  op->progress_ = 0.9f;  // building is synchronous: all that is left is the activation
  // The queue and the caller share the operation, so clearing its activation flag after this call
  // still holds the load back, provided ProcessPending has not reached it yet.
  SS().pending.push_back(op);
  return op;
}

bool SceneManager::Load(std::string_view path) {
  return LoadAsync(path) != nullptr;
}

bool SceneManager::LoadImmediate(std::string_view path) {
  std::string resolved = Resolve(path);
  if (resolved.empty()) {
    Log::Error("Engine", "no scene is registered under \"" + std::string(path) + "\"");
    return false;
  }
  Activate(resolved);
  return true;
}

void SceneManager::ProcessPending() {
  SceneState& s = SS();
  if (s.pending.empty()) return;
  // Loads are activated in request order; one held back holds back those after it.
  while (!s.pending.empty()) {
    // A copy of the shared pointer, since the erase below drops the queue's own reference while
    // path_ is still needed. Erasing before Activate also lets builders and handlers queue further
    // loads without disturbing the front entry.
    auto op = s.pending.front();
    if (!op->allow_) break;
    s.pending.erase(s.pending.begin());
    Activate(op->path_);
    op->progress_ = 1.0f;
    op->done_ = true;
  }
}

void SceneManager::Activate(const std::string& path) {
  SceneState& s = SS();
  // Unload every loaded scene; persistent objects stay.
  auto old = std::move(s.scenes);
  s.scenes.clear();
  for (auto& scene : old) {
    for (GameObject* root : scene->rootObjects()) GameObject::Destroy(root);
    scene->loaded_ = false;
  }
  auto scene = std::make_unique<Scene>();
  scene->path_ = path;
  scene->name_ = LastSegment(path);
  scene->handle_ = s.nextHandle++;
  Scene* raw = scene.get();
  s.scenes.push_back(std::move(scene));
  // Set before the builder runs, so code in the builder that asks for the active scene gets the
  // new one.
  s.active = raw;
  // Old scenes' objects are destroyed; their Scene records go with the frame's graves, but the
  // objects still point at them until freed, so keep the records alive for the frame.
  static std::vector<std::unique_ptr<Scene>> retired;
  retired.clear();
  for (auto& o : old) retired.push_back(std::move(o));

  auto it = s.builders.find(path);
  {
    // Saved and restored rather than cleared, so an activation started from inside a builder hands
    // control back to the outer scene.
    Scene* previousBuilding = s.building;
    s.building = raw;
    ConstructionScope scope;
    // Caught inside the construction scope: a throwing builder leaves the scene active with
    // whatever it had created, and loading carries on to the handlers.
    try {
      if (it != s.builders.end()) it->second(*raw);
    } catch (const std::exception& e) {
      Log::Error("Engine", "building scene \"" + path + "\" failed: " + e.what());
    }
    s.building = previousBuilding;
  }
  raw->loaded_ = true;
  Runtime::OnHierarchyChanged();
  // Handlers may subscribe or unsubscribe while this loop runs. Iterating a copy keeps the
  // iterators valid and keeps a handler's function object alive even if it removes itself; one
  // added now first runs at the next activation.
  auto handlers = *s.handlers;  // snapshot
  for (auto& h : handlers) {
    // The copy may hold a handler that an earlier one has just removed, so its seq is looked up in
    // the live list before the call.
    bool stillThere = std::any_of(s.handlers->begin(), s.handlers->end(),
                                  [&](const LoadedHandler& x) { return x.seq == h.seq; });
    if (!stillThere) continue;
    try {
      h.fn(*raw);
    } catch (const std::exception& e) {
      Log::Error("Engine", std::string("scene-loaded handler threw: ") + e.what());
    }
  }
}

Scene* SceneManager::activeScene() {
  // Called for its side effect: with no scene active, it creates the "Untitled" one, so the result
  // is not null.
  sceneForNewObjects();
  return SS().active;
}

// Created on first request, so until then loadedScenes() and loadedSceneCount() leave it out.
Scene* SceneManager::persistentScene() {
  SceneState& s = SS();
  if (!s.persistent) {
    s.persistent = std::make_unique<Scene>();
    s.persistent->path_ = "DontDestroyOnLoad";
    s.persistent->name_ = "DontDestroyOnLoad";
    s.persistent->persistent_ = true;
    s.persistent->loaded_ = true;
    s.persistent->handle_ = s.nextHandle++;
  }
  return s.persistent.get();
}

Scene* SceneManager::sceneForNewObjects() {
  SceneState& s = SS();
  if (s.building) return s.building;
  if (!s.active) {
    auto scene = std::make_unique<Scene>();
    scene->path_ = "Untitled";
    scene->name_ = "Untitled";
    scene->loaded_ = true;
    scene->handle_ = s.nextHandle++;
    s.active = scene.get();
    s.scenes.push_back(std::move(scene));
  }
  return s.active;
}

std::vector<Scene*> SceneManager::loadedScenes() {
  SceneState& s = SS();
  std::vector<Scene*> out;
  for (auto& sc : s.scenes) out.push_back(sc.get());
  if (s.persistent) out.push_back(s.persistent.get());
  return out;
}

size_t SceneManager::loadedSceneCount() {
  SceneState& s = SS();
  return s.scenes.size() + (s.persistent ? 1 : 0);
}

// The persistent scene sits just past the ordinary ones. With one loaded scene, index 0 is that
// scene, 1 is the persistent one if it exists, and 2 gives nullptr.
Scene* SceneManager::loadedSceneAt(size_t index) {
  SceneState& s = SS();
  if (index < s.scenes.size()) return s.scenes[index].get();
  return index == s.scenes.size() && s.persistent ? s.persistent.get() : nullptr;
}

size_t SceneManager::LoadOrder(const Scene* scene) {
  for (size_t i = 0, n = loadedSceneCount(); i < n; ++i)
    if (loadedSceneAt(i) == scene) return i;
  return SIZE_MAX;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (!object || !object->alive()) return;
  // Scene membership is changed on the root, so a nested object takes its whole tree along: for A
  // > B > C, passing C moves A.
  GameObject* root = object;
  while (root->parent()) root = root->parent();
  if (root != object) {
    Log::Warning("Engine", "DontDestroyOnLoad keeps the whole tree of \"" + root->name() + "\"");
  }
  Scene* target = persistentScene();
  if (root->scene_ == target) return;
  root->DetachFromParent();
  root->scene_ = target;
  root->AttachToParent(nullptr, SIZE_MAX);
}

Subscription SceneManager::SubscribeSceneLoaded(std::function<void(Scene&)> handler, int order) {
  SceneState& s = SS();
  uint64_t seq = s.handlerSeq++;
  LoadedHandler h{order, seq, std::move(handler)};
  auto& v = *s.handlers;
  // upper_bound places a new handler after those of equal order, which gives attach order among
  // ties. With orders 0, 10, 100 present, another 10 goes in at index 2.
  auto it = std::upper_bound(
      v.begin(), v.end(), h,
      [](const LoadedHandler& a, const LoadedHandler& b) { return a.order < b.order; });
  v.insert(it, std::move(h));
  return Subscription(HandlerToken(), seq);
}

// Drops scenes and queued loads but keeps registered builders, handlers and both counters, so
// handles and subscription ids are not reused.
void SceneManager::Reset() {
  SceneState& s = SS();
  s.pending.clear();
  s.scenes.clear();
  s.persistent.reset();
  s.active = nullptr;
  s.building = nullptr;
}

// ---------------------------------------------------------------- templates

ObjectTemplate::ObjectTemplate(std::string path, Builder builder)
    : path_(StripSceneExtension(path)), name_(LastSegment(path)), builder_(std::move(builder)) {}

GameObject* ObjectTemplate::Build(GameObject* parent) const {
  return builder_ ? builder_(parent) : nullptr;
}

namespace {
std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>>& TemplateMap() {
  static std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>> m;
  return m;
}
}  // namespace

std::shared_ptr<ObjectTemplate> Templates::Register(const std::string& path,
                                                    ObjectTemplate::Builder builder) {
  auto t = std::make_shared<ObjectTemplate>(path, std::move(builder));
  TemplateMap()[t->path()] = t;
  return t;
}

std::shared_ptr<ObjectTemplate> Templates::Find(std::string_view path) {
  auto& m = TemplateMap();
  auto it = m.find(StripSceneExtension(path));
  return it == m.end() ? nullptr : it->second;
}

GameObject* Instantiate(const ObjectTemplate& tmpl, GameObject* parent) {
  GameObject* root = nullptr;
  {
    ConstructionScope scope;
    try {
      root = tmpl.Build(parent);
    } catch (const std::exception& e) {
      Log::Error("Engine", "template \"" + tmpl.path() + "\" failed to build: " + e.what());
    }
    // The name is applied after building and so overrides one set by the builder. Reparenting
    // covers a builder that ignored the parent it was given.
    if (root) {
      root->SetName(tmpl.name());
      if (root->parent() != parent)
        root->transform().SetParent(parent ? &parent->transform() : nullptr, false);
    }
  }
  // Checked after the construction scope has closed, since the object may have been destroyed by
  // then; callers get nullptr rather than a dead object.
  return root && root->alive() ? root : nullptr;
}

namespace {
// Copies parents before children and records each original with its copy in `map`. References are
// left for the caller to remap, because a component may refer to an object later in the tree that
// has no copy yet.
GameObject* CloneTree(GameObject* original, GameObject* parent, RefRemap& map,
                      std::vector<Component*>& copies) {
  GameObject* copy = GameObject::Create(original->name(), parent);
  map.Add(original, copy);
  copy->SetLayer(original->layer());
  Transform& t = copy->transform();
  t.SetLocalPosition(original->transform().localPosition());
  t.SetLocalRotation(original->transform().localRotation());
  t.SetLocalScale(original->transform().localScale());
  if (!original->activeSelf()) copy->SetActive(false);
  for (auto& c : original->components()) {
    if (!c->alive()) continue;
    Component* cc = CloneComponentInto(*c, copy);
    if (!cc) {
      Log::Error("Engine", std::string("a component of \"") + original->name() +
                               "\" cannot be copied and was left out of the copy");
      continue;
    }
    map.Add(c.get(), cc);
    copies.push_back(cc);
  }
  for (size_t i = 0; i < original->transform().childCount(); ++i) {
    GameObject* child = original->transform().GetChild(i)->gameObject();
    if (child->alive()) CloneTree(child, copy, map, copies);
  }
  return copy;
}
}  // namespace

GameObject* Instantiate(GameObject* original, GameObject* parent) {
  if (!original || !original->alive()) return nullptr;
  GameObject* root = nullptr;
  {
    ConstructionScope scope;
    RefRemap map;
    std::vector<Component*> copies;
    root = CloneTree(original, parent, map, copies);
    // Runs once the map covers the whole tree, and still inside the construction scope.
    for (Component* c : copies) c->RemapReferences(map);
  }
  return root && root->alive() ? root : nullptr;
}

GameObject* FindObjectByName(std::string_view name, bool includeInactive) {
  for (GameObject* g : Runtime::AllObjects(includeInactive))
    if (g->name() == name) return g;
  return nullptr;
}

// ---------------------------------------------------------------- start-up hooks

namespace {
struct StartupHook {
  StartupHooks::Stage stage;
  std::string name;
  std::function<void()> fn;
};
std::vector<StartupHook>& HookList() {
  static std::vector<StartupHook> v;
  return v;
}
}  // namespace

void StartupHooks::Register(Stage stage, std::string name, std::function<void()> hook) {
  auto& v = HookList();
  for (auto& h : v) {
    // The same name and stage replaces the function in place, keeping its position in the run
    // order. The same name in the other stage is a separate hook.
    if (h.name == name && h.stage == stage) {
      h.fn = std::move(hook);
      return;
    }
  }
  v.push_back({stage, std::move(name), std::move(hook)});
}

void StartupHooks::Run(Stage stage) {
  // Works on a copy, so hooks can register or unregister others; such changes take effect from the
  // next Run.
  auto v = HookList();
  for (auto& h : v) {
    if (h.stage != stage) continue;
    try {
      h.fn();
    } catch (const std::exception& e) {
      Log::Error("Engine", "start-up hook \"" + h.name + "\" threw: " + e.what());
    }
  }
}

std::vector<std::string> StartupHooks::Names(Stage stage) {
  std::vector<std::string> out;
  for (auto& h : HookList())
    if (h.stage == stage) out.push_back(h.name);
  return out;
}

// Removes the name from both stages.
void StartupHooks::Unregister(std::string_view name) {
  auto& v = HookList();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const StartupHook& h) { return h.name == name; }),
          v.end());
}

}  // namespace engine::core
