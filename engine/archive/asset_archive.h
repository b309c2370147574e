#pragma once
// Packed asset archives: a zip file holding a table of contents ("assets.json") and the files
// it names. Sprites are PNG images, audio clips are WAV or OGG sounds, and any other type is a
// JSON text the caller reads (a data asset of its own type). Assets are named, and an asset's
// type is its table entry's, so code that binds assets by "type:name" finds them the same way
// whatever the file names inside the zip.
//
//   {"format": 1, "engineVersion": "brasswold-engine-1",
//    "assets": [{"name": "Portrait_Bear", "type": "Sprite", "entry": "sprites/bear.png"}, ...]}
//
// Archives come from downloads, so every size is checked before memory is taken for it: the
// number of assets, each entry's length, an image's sides and a sound's samples. A broken
// archive or asset is an ArchiveError with a clear message, never a crash.
//
// An archive stays open while its objects are in use; Unload closes it and forgets every
// object it made, so none is handed out again.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"

namespace engine::archive {

class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AssetArchive {
 public:
  static constexpr int kFormat = 1;
  static constexpr const char* kContentsEntry = "assets.json";
  static constexpr std::string_view kSpriteType = "Sprite";
  static constexpr std::string_view kClipType = "AudioClip";

  static constexpr size_t kMaxAssets = 1024;
  static constexpr int64_t kMaxEntryBytes = 64ll << 20;
  static constexpr int64_t kMaxContentsBytes = 1 << 20;
  static constexpr int kMaxImageSide = 4096;
  // 64 MiB of decoded float samples: minutes of stereo sound.
  static constexpr int64_t kMaxClipSamples = 16ll << 20;

  struct Asset {
    std::string name;
    std::string type;
    std::string entry;
  };

  // Reads the table of contents; fails when the file is not a zip, has no readable table,
  // names an entry the zip lacks, names one asset twice, or was built for another engine.
  static std::shared_ptr<AssetArchive> Open(const std::string& path);
  ~AssetArchive();
  AssetArchive(const AssetArchive&) = delete;
  AssetArchive& operator=(const AssetArchive&) = delete;

  const std::string& path() const { return path_; }
  const std::vector<Asset>& assets() const { return assets_; }
  const Asset* Find(std::string_view name) const;
  std::vector<const Asset*> OfType(std::string_view type) const;

  // The asset's bytes as they are stored (a JSON text, for the types the caller reads).
  std::string ReadBytes(const Asset& asset);
  // Decoded once and shared; named by the asset's name.
  std::shared_ptr<render::Sprite> LoadSprite(const Asset& asset);
  std::shared_ptr<audio::AudioClip> LoadClip(const Asset& asset);

  void Unload();
  bool unloaded() const { return !zip_; }

 private:
  template <class T>
  using Cache = std::map<std::string, std::shared_ptr<T>, std::less<>>;

  AssetArchive() = default;
  struct Zip;
  void ReadContents();
  // Decodes an asset of `type` the first time it is asked for; `decode` gives none, with the
  // reason, when the bytes are not what the type says.
  template <class T, class Decode>
  std::shared_ptr<T> DecodeOnce(Cache<T>& cache, const Asset& asset, std::string_view type,
                                std::string_view kind, Decode decode);

  std::string path_;
  std::unique_ptr<Zip> zip_;
  std::vector<Asset> assets_;
  Cache<render::Sprite> sprites_;
  Cache<audio::AudioClip> clips_;
};

}  // namespace engine::archive
