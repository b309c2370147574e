/*
 * Loads resources by slash-separated path into one shared cache: data assets are read from JSON
 * files under the root folder, other kinds come from registered loaders. A load checks the path
 * and the cache first, then runs inside Transact, which lets nested loads join the outermost one.
 * New entries are cached while the load is still running, but their OnLoaded hooks wait until the
 * outermost step has succeeded; on failure Rollback takes the entries out again. Entries that
 * leave the cache go through Drop, which breaks reference cycles that nothing outside still holds.
 * Asset types and loaders must be registered before the first load that needs them.
 */
#include "engine/assets/resources.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

#ifndef BRASSWOLD_ASSET_DIR
#error "BRASSWOLD_ASSET_DIR must name the build's asset folder"
#endif

namespace engine::assets {

namespace fs = std::filesystem;
using engine::core::Log;

namespace {

constexpr std::string_view kTag = "Resources";

// One cache slot. Exactly one of asset/object owns the resource, so use_count() tells how many
// holders there are besides the cache.
struct Entry {
  std::shared_ptr<DataAsset> asset;  // data assets
  std::shared_ptr<void> object;      // kinds from loaders
  std::type_index type = typeid(void);
  bool removed = false;  // Remove(): missing until UnloadAll

  long UseCount() const { return asset ? asset.use_count() : object.use_count(); }
  std::weak_ptr<const void> Weak() const {
    if (asset) return std::weak_ptr<const void>(asset);
    return std::weak_ptr<const void>(object);
  }
  // Compares control blocks, not addresses, so a pointer to a base or a member of the resource
  // matches too. Two empty pointers also compare as equal owners, hence the last test: a removed
  // entry must not match a null pointer.
  bool Owns(const std::shared_ptr<const void>& p) const {
    const std::weak_ptr<const void> self = Weak();
    return !self.owner_before(p) && !p.owner_before(self) && (asset || object);
  }
};

// No lock guards these fields, so callers on several threads have to take turns.
struct State {
  std::string root;
  // A node-based map, because typesByType points at its values and they must not move when more
  // types are added. The transparent comparison allows lookup by string_view.
  std::map<std::string, AssetTypeInfo, std::less<>> typesByName;
  std::unordered_map<std::type_index, const AssetTypeInfo*> typesByType;
  std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>>
      loaders;
  std::unordered_map<std::string, Entry> entries;

  // The load in progress: nesting depth, paths it added, assets whose OnLoaded is due.
  int depth = 0;
  std::vector<std::string> inserted;
  std::vector<std::shared_ptr<DataAsset>> pending;
};

// Never destroyed: resources may be looked up during static destruction, and cached objects
// from other modules must not outlive the statics of those modules.
State& S() {
  static State* state = new State();
  return *state;
}

// Releases dropped entries. A dropped asset that only dropped assets still hold (a reference
// cycle) has its references cleared so the cycle frees; one still held from outside the dropped
// set keeps its references, and so does everything it reaches.
void Drop(std::vector<Entry> dropped) {
  // Example: A and B refer to each other and sit in `dropped`. Both have a use count of 2, so
  // holders starts at 1 and falls to 0 once the other's reference is subtracted: both are cleared.
  // If a caller also holds A, A ends at 1 and is kept, and B is kept because A reaches it.
  const size_t n = dropped.size();
  std::map<std::weak_ptr<const void>, size_t, std::owner_less<>> index;
  std::vector<long> holders(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!dropped[i].asset && !dropped[i].object) continue;
    // Subtracts the entry's own reference. Callers must move entries in, since a copy left
    // elsewhere would count as an outside holder.
    holders[i] = dropped[i].UseCount() - 1;
    index.emplace(dropped[i].Weak(), i);
  }
  std::vector<std::vector<size_t>> edges(n);
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = dropped[i];
    // Loader objects can be the target of a reference but have no visitor, so they contribute no
    // edges.
    if (!e.asset) continue;
    const AssetTypeInfo* info = Resources::FindType(e.type);
    if (!info) continue;
    info->visitRefs(*e.asset, [&](const std::shared_ptr<const void>& target) {
      auto it = index.find(target);
      // A target outside the dropped set has no holder count to correct here.
      if (it == index.end()) return;
      --holders[it->second];
      edges[i].push_back(it->second);
    });
  }
  std::vector<bool> kept(n, false);
  std::vector<size_t> stack;
  // Whatever still has a holder after the subtraction is held from outside, and the walk spreads
  // from there along the edges. The kept test also ends the walk on cycles.
  for (size_t i = 0; i < n; ++i) {
    if (holders[i] > 0) stack.push_back(i);
  }
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    if (kept[i]) continue;
    kept[i] = true;
    for (size_t next : edges[i]) stack.push_back(next);
  }
  // `dropped` still owns the assets during this loop, so clearing one asset's references cannot
  // destroy another that is yet to be visited.
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = dropped[i];
    if (kept[i] || !e.asset) continue;
    if (const AssetTypeInfo* info = Resources::FindType(e.type)) info->clearRefs(*e.asset);
  }
  // `dropped` goes here, and with it the last owners of the unreachable assets.
}

void Rollback(const std::vector<std::string>& paths) {
  State& s = S();
  std::vector<Entry> dropped;
  for (const std::string& path : paths) {
    auto it = s.entries.find(path);
    if (it == s.entries.end()) continue;
    dropped.push_back(std::move(it->second));
    // The entry leaves the map before Drop runs, so a destructor that looks the path up no longer
    // finds it.
    s.entries.erase(it);
  }
  Drop(std::move(dropped));
}

// Runs OnLoaded for everything the finished load read, in the order the reads finished. A hook
// that throws fails the whole load.
void Commit() {
  State& s = S();
  // Both lists are emptied before the hooks run, because a hook may load resources itself. That
  // load is a new outermost one and must not commit or roll back this load's items.
  std::vector<std::string> inserted = std::move(s.inserted);
  std::vector<std::shared_ptr<DataAsset>> pending = std::move(s.pending);
  s.inserted.clear();
  s.pending.clear();
  try {
    for (const auto& asset : pending) asset->OnLoaded();
  } catch (...) {
    // These references would count as outside holders in Drop.
    pending.clear();
    Rollback(inserted);
    throw;
  }
}

// Runs one load step inside the load in progress, or as a new one. When the outermost step
// fails, everything the load added is taken out again, so no half-read asset stays cached.
template <class F>
auto Transact(F&& body) {
  State& s = S();
  const bool outermost = s.depth == 0;
  ++s.depth;
  // The result type must be default-constructible and assignable; both callers return a
  // shared_ptr.
  decltype(body()) result;
  try {
    result = body();
  } catch (...) {
    --s.depth;
    if (outermost) {
      std::vector<std::string> inserted = std::move(s.inserted);
      s.inserted.clear();
      // Released before Rollback, so that queued assets do not look held from outside when Drop
      // counts.
      s.pending.clear();
      Rollback(inserted);
    }
    throw;
  }
  // Lowered before Commit, so a load started by an OnLoaded hook sees depth 0 and commits on its
  // own. A nested step stops here and leaves its hooks to the outermost one.
  --s.depth;
  if (outermost) Commit();
  return result;
}

std::string NoResource(const std::string& path) {
  return "no resource \"" + path + "\"";
}

// Whether a load may look `path` up; an invalid path is reported to `from` and logged.
bool AcceptPath(const std::string& path, ReadContext* from) {
  if (Resources::IsValidPath(path)) return true;
  const std::string problem = "invalid resource path \"" + path + "\"";
  if (from) from->Fail(problem);
  Log::Error(kTag, problem);
  return false;
}

// The entry registered under a path cannot serve this load (it holds another type).
void RefuseEntry(const std::string& problem, ReadContext* from) {
  if (from) from->Fail(problem);
  Log::Warning(kTag, problem);
}

std::string StripJsonExceptionPrefix(const std::string& what) {
  // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
  if (!what.empty() && what[0] == '[') {
    const size_t close = what.find("] ");
    if (close != std::string::npos) return what.substr(close + 2);
  }
  return what;
}

std::shared_ptr<DataAsset> ReadAssetFile(const std::string& path, const std::string& file) {
  State& s = S();
  Json j;
  {
    // The block closes the file before the fields are read, as reading them can load further
    // assets.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file + ": cannot be read");
    try {
      j = Json::parse(in);
    } catch (const Json::exception& e) {
      throw AssetError(file + ": invalid JSON: " + StripJsonExceptionPrefix(e.what()));
    }
  }
  ReadContext ctx(file);
  if (!j.is_object()) {
    ctx.Fail("expected an object with a \"$type\", got " + DescribeJson(j));
  }
  auto typeIt = j.find("$type");
  // The code below dereferences typeIt, so it relies on Fail not returning.
  if (typeIt == j.end()) ctx.Fail("missing \"$type\"");
  const AssetTypeInfo* info = nullptr;
  {
    ReadContext::Scope scope(ctx, "$type");
    if (!typeIt->is_string()) ctx.Fail("expected an asset type name, got " + DescribeJson(*typeIt));
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    info = Resources::FindType(typeName);
    if (!info) ctx.Fail("unknown asset type \"" + typeName + "\"");
  }
  std::shared_ptr<DataAsset> asset = info->create();
  asset->SetPath(path);
  // In the cache before its fields are read: a reference back to it resolves to this object.
  s.entries[path] = Entry{asset, nullptr, info->type, false};
  // Recorded before the fields are read, so a failure in read() is undone by the enclosing
  // Transact.
  s.inserted.push_back(path);
  info->read(*asset, j, ctx);
  // Queued after its fields are read, so references come first: if A refers to B, B finishes and
  // is queued while A is still being read, and OnLoaded runs for B, then A. In a cycle, B meets an
  // A whose fields are incomplete, so work that needs them belongs in OnLoaded.
  s.pending.push_back(asset);
  return asset;
}

// Stores an entry, replacing what the path held. A path that is new to the cache is not added to
// s.inserted, so it stays even if a load in progress fails.
void Put(const std::string& path, Entry entry) {
  if (!Resources::IsValidPath(path)) {
    throw std::invalid_argument("Resources: invalid resource path \"" + path + "\"");
  }
  State& s = S();
  std::vector<Entry> dropped;
  auto it = s.entries.find(path);
  if (it != s.entries.end()) {
    // The old entry is released only after the new one is in place, so lookups made during its
    // destruction find the replacement.
    dropped.push_back(std::move(it->second));
    it->second = std::move(entry);
  } else {
    s.entries.emplace(path, std::move(entry));
  }
  Drop(std::move(dropped));
}

}  // namespace

namespace detail {
// A linear scan of the cache. An object cached under several paths yields whichever the hash order
// meets first; an object that is not cached yields an empty string.
std::string PathOfLoaded(const std::shared_ptr<const void>& object) {
  for (const auto& [path, entry] : S().entries) {
    if (entry.Owns(object)) return path;
  }
  return {};
}
}  // namespace detail

bool Resources::IsValidPath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  // The bound includes path.size() to catch a trailing slash: for "a/", start becomes 2, equal to
  // the size, and the empty last segment is refused. For "a/b", start ends at 4, past the size of
  // 3, and the loop stops.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

std::shared_ptr<DataAsset> Resources::LoadAsset(const std::string& path, ReadContext* from) {
  State& s = S();
  if (!AcceptPath(path, from)) return nullptr;
  if (auto it = s.entries.find(path); it != s.entries.end()) {
    const Entry& e = it->second;
    // A removed path counts as missing even when its file exists on disk.
    if (e.removed) {
      if (from) from->Fail(NoResource(path));
      return nullptr;
    }
    if (!e.asset) {
      const std::string problem =
          "\"" + path + "\" is a " + TypeName(e.type) + ", not a data asset";
      RefuseEntry(problem, from);
      return nullptr;
    }
    return e.asset;
  }
  const std::string file = FileFor(path);
  std::error_code ec;
  // With the error code overload, a file system error counts as a missing file instead of
  // throwing. Misses are not cached, so a file added later is found by the next call.
  if (!fs::is_regular_file(file, ec)) {
    if (from) from->Fail(NoResource(path));
    return nullptr;
  }
  return Transact([&] { return ReadAssetFile(path, file); });
}

std::shared_ptr<void> Resources::LoadObject(std::type_index type, const std::string& path,
                                            ReadContext* from) {
  State& s = S();
  if (!AcceptPath(path, from)) return nullptr;
  if (auto it = s.entries.find(path); it != s.entries.end()) {
    const Entry& e = it->second;
    if (e.removed) {
      if (from) from->Fail(NoResource(path));
      return nullptr;
    }
    // The type must match exactly. A data asset under this path is refused as well, since its
    // object pointer is null.
    if (e.type != type || !e.object) {
      const std::string problem =
          "\"" + path + "\" is a " + TypeName(e.type) + ", not a " + TypeName(type);
      RefuseEntry(problem, from);
      return nullptr;
    }
    return e.object;
  }
  auto loaderIt = s.loaders.find(type);
  if (loaderIt == s.loaders.end()) {
    const std::string problem = "no loader is registered for " + TypeName(type) + " resources";
    if (from) from->Fail(problem + " (\"" + path + "\")");
    Log::Error(kTag, problem + "; \"" + path + "\" cannot be loaded");
    return nullptr;
  }
  auto loader = loaderIt->second;  // a copy: the loader may register further loaders
  std::shared_ptr<void> object = Transact([&]() -> std::shared_ptr<void> {
    std::shared_ptr<void> loaded = loader(path);
    if (!loaded) return nullptr;
    // Cached only once the loader has returned, unlike a data asset, which is cached before its
    // fields are read.
    auto [it, added] = s.entries.try_emplace(path, Entry{nullptr, loaded, type, false});
    if (!added) {
      // The loader itself put something under this path (an override); that one wins.
      return it->second.type == type ? it->second.object : nullptr;
    }
    s.inserted.push_back(path);
    return loaded;
  });
  if (!object && from) from->Fail(NoResource(path));
  return object;
}

void Resources::AddType(AssetTypeInfo info) {
  State& s = S();
  auto byName = s.typesByName.find(info.name);
  auto byType = s.typesByType.find(info.type);
  // Registering the same name and type again does nothing; the first registration stays in force.
  if (byName != s.typesByName.end() && byName->second.type == info.type) return;
  if (byName != s.typesByName.end()) {
    throw std::logic_error("asset type name \"" + info.name + "\" is already registered for " +
                           TypeName(byName->second.type));
  }
  if (byType != s.typesByType.end()) {
    throw std::logic_error("asset type \"" + info.name + "\" is already registered as \"" +
                           byType->second->name + "\"");
  }
  // Copied out because info is moved from on the next line.
  const std::type_index type = info.type;
  auto [it, added] = s.typesByName.emplace(info.name, std::move(info));
  s.typesByType.emplace(type, &it->second);
}

void Resources::AddLoader(std::type_index type, AnyLoader loader) {
  // A later loader for the same type replaces the earlier one; objects already cached are left
  // alone.
  S().loaders[type] = std::move(loader);
}

void Resources::RemoveLoaderOf(std::type_index type) {
  S().loaders.erase(type);
}

void Resources::PutAsset(const std::string& path, std::shared_ptr<DataAsset> asset) {
  // The asset must not be null: it is dereferenced for its dynamic type, and this has to happen
  // before the pointer is moved.
  const DataAsset& object = *asset;
  const std::type_index type = typeid(object);
  Put(path, Entry{std::move(asset), nullptr, type, false});
}

void Resources::PutObject(const std::string& path, std::type_index type,
                          std::shared_ptr<void> object) {
  Put(path, Entry{nullptr, std::move(object), type, false});
}

void Resources::Remove(const std::string& path) {
  // Leaves a marker instead of erasing the entry, since an erased path would be loaded from its
  // file again. A later PutAsset or PutObject on the path replaces the marker.
  Put(path, Entry{nullptr, nullptr, typeid(void), true});
}

void Resources::UnloadAll() {
  State& s = S();
  // A running load depends on its entries staying cached, for instance to resolve a reference back
  // to an asset still being read.
  if (s.depth > 0) throw std::logic_error("Resources::UnloadAll during a load");
  std::vector<Entry> dropped;
  dropped.reserve(s.entries.size());
  // Everything goes to one Drop call, so references between cached assets count as internal.
  // Removal markers and put entries go too, while types and loaders stay registered.
  for (auto& [path, entry] : s.entries) dropped.push_back(std::move(entry));
  s.entries.clear();
  Drop(std::move(dropped));
}

void Resources::ValidateAll() {
  const fs::path root = Root();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    throw AssetError(root.string() + ": the resource folder does not exist");
  }
  std::vector<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    // Turns root/a/b.json into "a/b", with forward slashes on every platform.
    fs::path relative = it->path().lexically_relative(root);
    relative.replace_extension();
    paths.push_back(relative.generic_string());
  }
  // An error ends the loop just as the end of the listing does, and this test tells the two apart.
  if (ec) throw AssetError(root.string() + ": cannot be listed: " + ec.message());
  // Directory order is unspecified; sorting makes the loading order, and so the first failure,
  // repeatable.
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    if (!IsValidPath(path)) throw AssetError(FileFor(path) + ": not a valid resource path");
    LoadAsset(path, nullptr);
  }
}

void Resources::SetRoot(std::string dir) {
  S().root = std::move(dir);
}

// Worked out anew on each call, so a change affects later loads but not cached entries. The folder
// given to SetRoot is used as it is, while the other two get "/resources" appended: "/data" in the
// environment gives "/data/resources". An empty variable counts as unset.
std::string Resources::Root() {
  const State& s = S();
  if (!s.root.empty()) return s.root;
  if (const char* env = std::getenv("BRASSWOLD_ASSETS_DIR"); env && *env) {
    return std::string(env) + "/resources";
  }
  return std::string(BRASSWOLD_ASSET_DIR) + "/resources";
}

std::string Resources::FileFor(const std::string& path) {
  return Root() + "/" + path + ".json";
}

OrderedJson Resources::ToJson(const DataAsset& asset) {
  const AssetTypeInfo* info = FindType(typeid(asset));
  if (!info) {
    throw std::logic_error("Resources::ToJson: " + TypeName(typeid(asset)) +
                           " is not a registered asset type");
  }
  OrderedJson out = OrderedJson::object();
  // Written first so it leads the output, as OrderedJson keeps insertion order. ReadAssetFile
  // picks the type by this key.
  out["$type"] = info->name;
  OrderedJson fields = info->write(asset);
  for (auto& [key, value] : fields.items()) out[key] = std::move(value);
  return out;
}

const AssetTypeInfo* Resources::FindType(std::string_view typeName) {
  const State& s = S();
  auto it = s.typesByName.find(typeName);
  return it == s.typesByName.end() ? nullptr : &it->second;
}

// Matches the exact type, not a base class. The returned pointer stays valid when further types
// are added.
const AssetTypeInfo* Resources::FindType(std::type_index type) {
  const State& s = S();
  auto it = s.typesByType.find(type);
  return it == s.typesByType.end() ? nullptr : it->second;
}

std::string Resources::TypeName(std::type_index type) {
  if (const AssetTypeInfo* info = FindType(type)) return info->name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw type name if demangling fails. The demangled buffer comes from malloc,
  // hence the free below, which accepts null.
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

bool Resources::IsLoaded(const std::string& path) {
  const State& s = S();
  auto it = s.entries.find(path);
  // Also true for a data asset whose fields are still being read, because it is cached before
  // that.
  return it != s.entries.end() && !it->second.removed;
}

void Resources::ReportWrongType(const std::string& path, const DataAsset& found,
                                std::type_index wanted) {
  Log::Warning(kTag,
               "\"" + path + "\" is a " + TypeName(typeid(found)) + ", not a " + TypeName(wanted));
}

}  // namespace engine::assets
