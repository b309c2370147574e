#pragma once
// A copy of the shipped data assets in a folder of its own, made the resource root while it
// lives, so that a test can break one file the way a careless edit or a bad download would and
// see what the start check says.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/resources.h"

namespace brasswold::testing {

class AuthoredAssetCopy {
 public:
  AuthoredAssetCopy() {
    static std::atomic<int> serial{0};
    root_ = std::filesystem::temp_directory_path() /
            ("brasswold-assets-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(root_);
    std::filesystem::copy(std::string(BRASSWOLD_ASSET_DIR) + "/resources", root_,
                          std::filesystem::copy_options::recursive);
    engine::assets::Resources::UnloadAll();
    engine::assets::Resources::SetRoot(root_.string());
  }
  ~AuthoredAssetCopy() {
    engine::assets::Resources::UnloadAll();
    engine::assets::Resources::SetRoot("");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  AuthoredAssetCopy(const AuthoredAssetCopy&) = delete;
  AuthoredAssetCopy& operator=(const AuthoredAssetCopy&) = delete;

  // Rewrites the file of a data asset ("Brasswold/CharacterCatalog") after `edit` changed it.
  void Edit(const std::string& path, const std::function<void(nlohmann::json&)>& edit) const {
    const std::string file = engine::assets::Resources::FileFor(path);
    nlohmann::json json = nlohmann::json::parse(std::ifstream(file));
    edit(json);
    std::ofstream(file, std::ios::trunc) << json.dump(1);
  }
  void Delete(const std::string& path) const {
    std::filesystem::remove(engine::assets::Resources::FileFor(path));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace brasswold::testing
