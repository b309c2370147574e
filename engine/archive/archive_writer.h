#pragma once
// Builds asset archives (the packer's and the tests' side of the format AssetArchive reads):
// assets are added with their bytes, and Write puts them and the table of contents into a
// new zip file.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_version.h"

namespace engine::archive {

class ArchiveWriter {
 public:
  // An asset stored under `entry` (a file name inside the zip).
  void AddAsset(std::string name, std::string type, std::string entry, std::string bytes);
  // A zip entry the table of contents does not list.
  void AddEntry(std::string entry, std::string bytes);

  // The table of contents Write would store.
  std::string Contents(std::string_view engineVersion = core::kEngineVersion) const;
  // Writes the archive, replacing any file at the path; throws std::runtime_error naming the
  // problem. `contents` stores another table of contents than the one the assets make.
  void Write(const std::string& path, std::string_view engineVersion = core::kEngineVersion,
             const std::string* contents = nullptr) const;

 private:
  struct Item {
    std::string name, type, entry, bytes;
    bool listed = true;
  };
  std::vector<Item> items_;
};

}  // namespace engine::archive
