#pragma once
// The base of every JSON data asset, and the error a malformed asset file raises.

#include <stdexcept>
#include <string>

namespace engine::assets {

// A malformed asset file. The message names the file, the field and the problem, for example
// `assets/resources/BW_Mode_X.json: field "teamSize": expected an integer, got "three"`.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataAsset {
 public:
  DataAsset() = default;
  DataAsset(const DataAsset&) = default;
  DataAsset& operator=(const DataAsset&) = default;
  virtual ~DataAsset() = default;

  // The resource path it was loaded from ("Brasswold/CharacterCatalog"); empty for an asset
  // made in code and never registered.
  const std::string& path() const { return path_; }
  // The last segment of the path ("CharacterCatalog").
  const std::string& name() const { return name_; }
  void SetPath(std::string path);

  // Runs once per load, after every field is read and clamped. When a load brings in several
  // assets (references), every one of them is read before the first OnLoaded runs, so the hook
  // may look at the assets it refers to. Hooks run in the order the reads finished (the deepest
  // reference first).
  virtual void OnLoaded() {}

 private:
  std::string path_;
  std::string name_;
};

}  // namespace engine::assets
