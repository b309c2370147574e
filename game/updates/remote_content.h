#pragma once
// The process-wide registry of downloaded content. While a downloaded content version is
// active it holds that version's texts and asset overrides: localization asks it for a text
// before its built-in tables, the audio service passes every clip through it and hero
// portraits pass their sprite through it. Without downloaded content every lookup falls back
// to the built-in text or object. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace brasswold::updates {

class ReleaseManifest;

// An opened asset archive whose objects back some of the registered overrides. Unloading it
// releases the archive and every object loaded from it.
class ContentArchive {
 public:
  virtual ~ContentArchive() = default;
  virtual void Unload() = 0;
};

class RemoteContent {
 public:
  static constexpr std::string_view kEmbeddedVersion = "embedded";

  // Identity of the active content; "embedded" and 1 while nothing downloaded is active.
  static const std::string& Version();
  static int32_t CatalogVersion();

  // The text stored for (language code, English key); keys are case-sensitive.
  static bool TryText(std::string_view language, std::string_view key, std::string& value);
  // Changes whenever a stored text does (set, replaced or cleared).
  static uint64_t TextsRevision();

  // The override registered under the type's name, ":" and the fallback's name when there is
  // one of type T; else the fallback itself (none stays none). T needs a name().
  template <class T>
  static std::shared_ptr<T> Resolve(const std::shared_ptr<T>& fallback) {
    // Every sound played passes here: without overrides it builds no key.
    if (!fallback || AssetCount() == 0) return fallback;
    std::shared_ptr<void> found = Find(TypeNameOf<T>(), fallback->name(), typeid(T));
    if (!found) return fallback;
    return std::static_pointer_cast<T>(found);
  }

  // The type name used in asset keys: the type's own name without its namespace ("Sprite",
  // "AudioClip"). Activation and Resolve both go through this.
  template <class T>
  static std::string TypeNameOf() {
    return TypeNameOf(typeid(T));
  }
  static std::string TypeNameOf(std::type_index type);

  // Filling, used by content activation (and tests).
  static void SetIdentity(std::string version, int32_t catalogVersion);
  // A text whose format placeholders are not all among its key's is refused (false, with a
  // warning): callers fill it as they would fill the key.
  static bool SetText(std::string_view language, std::string_view key, std::string value);
  template <class T>
  static void RegisterAsset(const std::string& name, std::shared_ptr<T> asset) {
    RegisterObject(TypeNameOf<T>(), name, std::move(asset), typeid(T));
  }
  static void RegisterObject(const std::string& typeName, const std::string& name,
                             std::shared_ptr<void> object, std::type_index type);
  // Kept open while its content is active; Reset unloads it.
  static void AddArchive(std::shared_ptr<ContentArchive> archive);

  // Empties texts and assets, unloads every archive, and reads "embedded" and 1 again.
  static void Reset();

  // Puts a complete content version into effect from its directory in the cache: every file
  // is verified again, presentation files give texts and asset archives give the sprites and
  // clips their index binds. Fails with InvalidDataError ("BUNDLE_ZARNIC_VERSION",
  // "CONTENT_HASH", "PRESENTATION_SCHEMA", "PRESENTATION_TEXT", "BUNDLE_LOAD", "BUNDLE_INDEX",
  // "BUNDLE_BINDING") or the error of an unreadable file. A version for another engine is
  // refused before anything changes; any later failure leaves nothing downloaded active.
  static void Initialize(const ReleaseManifest& manifest, const std::string& directory);

  static size_t TextCount();
  static size_t AssetCount();

 private:
  static std::shared_ptr<void> Find(const std::string& typeName, const std::string& name,
                                    std::type_index type);
  static bool HasObject(const std::string& key);
  static void LoadPresentation(const std::string& path);
  static void LoadAssetArchive(const std::string& path);
};

}  // namespace brasswold::updates
