/*
 * Holds the active content's texts, overrides and open archives in one shared State, which the
 * setters fill, the lookups read and Reset empties. Texts and objects sit in flat maps under
 * composed keys, and the same two key builders serve storing and finding, so a change to a key's
 * form must be made there.
 */
#include "game/updates/remote_content.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/text/format.h"

namespace brasswold::updates {

namespace {

// The pointer has lost its static type, so the type is kept beside it. Find compares it before
// handing the object out, which is what makes the static cast in Resolve valid.
struct StoredAsset {
  std::shared_ptr<void> object;
  std::type_index type = typeid(void);
};

struct State {
  std::unordered_map<std::string, std::string> texts;
  // Goes up even in Reset rather than starting over, so a revision remembered from earlier content
  // does not come round again for different texts.
  uint64_t textsRevision = 0;
  std::unordered_map<std::string, StoredAsset> assets;
  std::vector<std::shared_ptr<ContentArchive>> bundles;
  std::string version{RemoteContent::kEmbeddedVersion};
  int32_t catalogVersion = 1;
};

// Never destroyed: lookups may run during static destruction.
State& S() {
  static State* state = new State();
  return *state;
}

// The line break keeps the two parts apart: without it ("e", "nx") and ("en", "x") would both
// become "enx".
std::string TextKey(std::string_view language, std::string_view key) {
  std::string composed;
  composed.reserve(language.size() + 1 + key.size());
  composed.append(language);
  composed.push_back('\n');
  composed.append(key);
  return composed;
}

std::string AssetKey(std::string_view typeName, std::string_view name) {
  std::string composed;
  composed.reserve(typeName.size() + 1 + name.size());
  composed.append(typeName);
  composed.push_back(':');
  composed.append(name);
  return composed;
}

}  // namespace

const std::string& RemoteContent::Version() {
  return S().version;
}

int32_t RemoteContent::CatalogVersion() {
  return S().catalogVersion;
}

// The output string is written only on a hit; after false it still holds what the caller put
// there.
bool RemoteContent::TryText(std::string_view language, std::string_view key, std::string& value) {
  const auto& texts = S().texts;
  if (texts.empty()) return false;
  auto it = texts.find(TextKey(language, key));
  if (it == texts.end()) return false;
  value = it->second;
  return true;
}

std::string RemoteContent::TypeNameOf(std::type_index type) {
  std::string name = engine::assets::Resources::TypeName(type);
  // Template arguments may hold "::" too; only the outer name's qualification goes.
  const size_t bracket = name.find('<');
  // For "a::Box<b::Item>" the bracket is at 6 and the search back from it finds the "::" at 1,
  // which leaves "Box<b::Item>". Without a bracket the search covers the whole name.
  const size_t colon = name.rfind("::", bracket);
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

void RemoteContent::SetIdentity(std::string version, int32_t catalogVersion) {
  S().version = std::move(version);
  S().catalogVersion = catalogVersion;
}

bool RemoteContent::SetText(std::string_view language, std::string_view key, std::string value) {
  // Callers fill a translation as they would fill its key: a placeholder the key lacks would
  // break that, so such a text is refused and the built-in one keeps answering.
  if (!engine::text::UsesOnlyItemsOf(value, key)) {
    engine::core::Log::Warning("RemoteContent", "refused the " + std::string(language) +
                                                    " text for \"" + std::string(key) +
                                                    "\": it uses a placeholder its key lacks");
    return false;
  }
  // A second text for the same language and key replaces the first, and the revision rises even if
  // both are equal.
  S().texts[TextKey(language, key)] = std::move(value);
  ++S().textsRevision;
  return true;
}

uint64_t RemoteContent::TextsRevision() {
  return S().textsRevision;
}

void RemoteContent::RegisterObject(const std::string& typeName, const std::string& name,
                                   std::shared_ptr<void> object, std::type_index type) {
  // An empty pointer is ignored and leaves any earlier override in place; otherwise the newest
  // object under a key wins.
  if (!object) return;
  S().assets[AssetKey(typeName, name)] = StoredAsset{std::move(object), type};
}

void RemoteContent::AddArchive(std::shared_ptr<ContentArchive> archive) {
  if (archive) S().bundles.push_back(std::move(archive));
}

void RemoteContent::Reset() {
  State& s = S();
  s.texts.clear();
  ++s.textsRevision;
  s.assets.clear();
  // Objects from the archives go with them, after nothing here refers to them any more.
  std::vector<std::shared_ptr<ContentArchive>> bundles = std::move(s.bundles);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly before the
  // archives are unloaded.
  s.bundles.clear();
  for (auto& archive : bundles) archive->Unload();
  s.version = std::string(kEmbeddedVersion);
  s.catalogVersion = 1;
}

size_t RemoteContent::TextCount() {
  return S().texts.size();
}

size_t RemoteContent::AssetCount() {
  return S().assets.size();
}

bool RemoteContent::HasObject(const std::string& key) {
  return S().assets.count(key) > 0;
}

std::shared_ptr<void> RemoteContent::Find(const std::string& typeName, const std::string& name,
                                          std::type_index type) {
  const auto& assets = S().assets;
  if (assets.empty()) return nullptr;
  auto it = assets.find(AssetKey(typeName, name));
  // An entry of another type counts as a miss, so the caller falls back to its built-in object.
  if (it == assets.end() || it->second.type != type) return nullptr;
  return it->second.object;
}

}  // namespace brasswold::updates
