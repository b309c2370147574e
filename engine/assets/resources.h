#pragma once
// Resources: data assets and other resources by path.
//
// Data assets are JSON files under the resource root; "Brasswold/CharacterCatalog" reads
// "<root>/Brasswold/CharacterCatalog.json". Each file names its type in "$type", and the type is
// registered once, by a module's registration function:
//
//   void RegisterGameModeAssets() {
//     engine::assets::Resources::RegisterType<GameModeDefinition>("GameModeDefinition");
//   }
//
// (explicit calls, because static registrars in a static library are dropped by the linker).
// A type with `static constexpr std::string_view kAssetType` is also registered on its first
// Load<T>, and when a field list refers to it.
//
// Other kinds (object templates, sprites, meshes, clips, materials) come from loaders registered
// by their modules: Resources::RegisterLoader<Sprite>([](const std::string& path) {...}).
// Load<T> uses the loader for such T, and so do reference fields of such T.
//
// Loaded resources are shared: two loads of one path give the same object, and an asset
// referenced from two assets is one object. A load that brings in several assets reads them all
// first, then runs their OnLoaded hooks.
//
// Reference cycles (a hero and its loadout refer to each other) load without recursion: an asset
// enters the cache before its fields are read, so a reference back to it gets the same object.
// The cycle is then a cycle of shared pointers; UnloadAll, Remove and Override break the
// references of every dropped asset that nothing outside the dropped set still holds, so the
// cycle is freed. Assets still held elsewhere keep their references intact. Resources from
// loaders are opaque here: what they hold is never cleared.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"

namespace engine::assets {

// What Resources knows of one registered data-asset type.
struct AssetTypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::shared_ptr<DataAsset> (*create)() = nullptr;  // defaults applied
  void (*read)(DataAsset&, const Json&, ReadContext&) = nullptr;
  OrderedJson (*write)(const DataAsset&) = nullptr;
  void (*visitRefs)(const DataAsset&, const RefVisitor&) = nullptr;
  void (*clearRefs)(DataAsset&) = nullptr;
};

template <class T>
concept NamedAssetType = std::is_base_of_v<DataAsset, T> && requires {
  { T::kAssetType } -> std::convertible_to<std::string_view>;
};

class Resources {
 public:
  // The resource at path, or none when it is missing, was removed, or is not a T. A malformed
  // asset file throws AssetError. For T deriving from DataAsset the JSON file is read; for any
  // other T the loader registered for T is asked (none, with an error logged, when there is no
  // loader).
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path);

  // Registers a data-asset type under the name its files give in "$type". Registering the
  // same type under the same name again does nothing; a clash with another name or type is a
  // std::logic_error.
  template <class T>
  static void RegisterType(const std::string& typeName);
  template <NamedAssetType T>
  static void RegisterType() {
    RegisterType<T>(std::string(T::kAssetType));
  }

  // The loader of a non-JSON kind; replaces an earlier one. It returns none for a missing path.
  template <class T>
  static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& path)> loader);
  template <class T>
  static void RemoveLoader() {
    RemoveLoaderOf(typeid(T));
  }

  // Test seams. Override makes path give object (none: as Remove) until UnloadAll; an asset
  // without a path takes this one. Remove makes path missing until UnloadAll, even when its
  // file exists. Assets already loaded keep the references they resolved before.
  template <class T>
  static void Override(const std::string& path, std::shared_ptr<T> object);
  static void Remove(const std::string& path);
  // Forgets every loaded resource, override and removal.
  static void UnloadAll();

  // Loads every JSON file under the root, in path order, and throws the first AssetError. A
  // missing root is an error too: the game cannot run without its data.
  static void ValidateAll();

  // The resource root: SetRoot's folder when set (SetRoot("") clears it), else
  // $BRASSWOLD_ASSETS_DIR/resources, else the build's asset folder + "/resources".
  static void SetRoot(std::string dir);
  static std::string Root();
  // The file a data-asset path reads: "<root>/<path>.json".
  static std::string FileFor(const std::string& path);
  // A path is one or more '/'-separated names, none empty, "." or "..", without '\'.
  static bool IsValidPath(std::string_view path);

  // {"$type": ..., then the fields in declaration order}. The type must be registered.
  static OrderedJson ToJson(const DataAsset& asset);

  static const AssetTypeInfo* FindType(std::string_view typeName);
  static const AssetTypeInfo* FindType(std::type_index type);
  // The registered name of a type, or its C++ name.
  static std::string TypeName(std::type_index type);

  // Whether a path is in the cache (loaded or overridden), for tests.
  static bool IsLoaded(const std::string& path);

 private:
  template <class U>
  friend std::shared_ptr<U> ResolveReference(const std::string& path, ReadContext& ctx);

  using AnyLoader = std::function<std::shared_ptr<void>(const std::string&)>;

  // With `from` set (a reference being read), every problem, a missing resource included,
  // fails through it; without, a missing resource is none.
  static std::shared_ptr<DataAsset> LoadAsset(const std::string& path, ReadContext* from);
  static std::shared_ptr<void> LoadObject(std::type_index type, const std::string& path,
                                          ReadContext* from);
  static void AddType(AssetTypeInfo info);
  static void AddLoader(std::type_index type, AnyLoader loader);
  static void RemoveLoaderOf(std::type_index type);
  static void PutAsset(const std::string& path, std::shared_ptr<DataAsset> asset);
  static void PutObject(const std::string& path, std::type_index type,
                        std::shared_ptr<void> object);
  static void ReportWrongType(const std::string& path, const DataAsset& found,
                              std::type_index wanted);
};

template <class U>
void EnsureAssetTypeRegistered() {
  if constexpr (NamedAssetType<U>) {
    static const bool registered = (Resources::RegisterType<U>(), true);
    (void)registered;
  }
}

template <class T>
std::shared_ptr<T> Resources::Load(const std::string& path) {
  if constexpr (std::is_base_of_v<DataAsset, T>) {
    EnsureAssetTypeRegistered<T>();
    std::shared_ptr<DataAsset> asset = LoadAsset(path, nullptr);
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset);
    if (asset && !typed) ReportWrongType(path, *asset, typeid(T));
    return typed;
  } else {
    return std::static_pointer_cast<T>(LoadObject(typeid(T), path, nullptr));
  }
}

template <class T>
void Resources::RegisterType(const std::string& typeName) {
  static_assert(std::is_base_of_v<DataAsset, T>, "an asset type derives from DataAsset");
  static_assert(DescribedRecord<T>,
                "an asset type declares static void DescribeFields(FieldList<T>&)");
  static_assert(std::is_default_constructible_v<T>, "an asset type is default-constructible");
  // The field list is built on first use, not here: field lists register the types they refer
  // to, and types that refer to each other would otherwise build each other's lists recursively.
  AssetTypeInfo info;
  info.name = typeName;
  info.type = typeid(T);
  info.create = []() -> std::shared_ptr<DataAsset> {
    auto asset = std::make_shared<T>();
    FieldsOf<T>().SetDefaults(*asset);
    return asset;
  };
  info.read = [](DataAsset& a, const Json& j, ReadContext& ctx) {
    FieldsOf<T>().Read(static_cast<T&>(a), j, ctx);
  };
  info.write = [](const DataAsset& a) { return FieldsOf<T>().Write(static_cast<const T&>(a)); };
  info.visitRefs = [](const DataAsset& a, const RefVisitor& visit) {
    FieldsOf<T>().VisitRefs(static_cast<const T&>(a), visit);
  };
  info.clearRefs = [](DataAsset& a) { FieldsOf<T>().ClearRefs(static_cast<T&>(a)); };
  AddType(std::move(info));
}

template <class T>
void Resources::RegisterLoader(std::function<std::shared_ptr<T>(const std::string& path)> loader) {
  static_assert(!std::is_base_of_v<DataAsset, T>, "data assets are read from their JSON files");
  if (!loader) throw std::invalid_argument("Resources::RegisterLoader: empty loader");
  AddLoader(typeid(T), [loader = std::move(loader)](const std::string& path) {
    return std::shared_ptr<void>(loader(path));
  });
}

template <class T>
void Resources::Override(const std::string& path, std::shared_ptr<T> object) {
  if (!object) {
    Remove(path);
    return;
  }
  if constexpr (std::is_base_of_v<DataAsset, T>) {
    EnsureAssetTypeRegistered<T>();
    if (object->path().empty()) object->SetPath(path);
    PutAsset(path, std::move(object));
  } else {
    PutObject(path, typeid(T), std::move(object));
  }
}

template <class U>
std::shared_ptr<U> ResolveReference(const std::string& path, ReadContext& ctx) {
  if constexpr (std::is_base_of_v<DataAsset, U>) {
    EnsureAssetTypeRegistered<U>();
    std::shared_ptr<DataAsset> asset = Resources::LoadAsset(path, &ctx);
    std::shared_ptr<U> typed = std::dynamic_pointer_cast<U>(asset);
    if (!typed) {
      // Every failure to load went through ctx already, so there is an asset here.
      const DataAsset& found = *asset;
      ctx.Fail("\"" + path + "\" is a " + Resources::TypeName(typeid(found)) + ", not a " +
               Resources::TypeName(typeid(U)));
    }
    return typed;
  } else {
    return std::static_pointer_cast<U>(Resources::LoadObject(typeid(U), path, &ctx));
  }
}

}  // namespace engine::assets
