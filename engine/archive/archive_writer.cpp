/*
 * Collects assets and plain entries in memory and turns them into a zip file in one go. The disk
 * is untouched until Write, which adds the table of contents first and then the items in the order
 * they came. Contents covers the items marked as listed; the others are stored but stay out of the
 * table.
 */
#include "engine/archive/archive_writer.h"

#include <zip.h>

#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/archive/asset_archive.h"

namespace engine::archive {

void ArchiveWriter::AddAsset(std::string name, std::string type, std::string entry,
                             std::string bytes) {
  items_.push_back({std::move(name), std::move(type), std::move(entry), std::move(bytes), true});
}

void ArchiveWriter::AddEntry(std::string entry, std::string bytes) {
  items_.push_back({"", "", std::move(entry), std::move(bytes), false});
}

std::string ArchiveWriter::Contents(std::string_view engineVersion) const {
  nlohmann::ordered_json assets = nlohmann::ordered_json::array();
  for (const Item& item : items_)
    if (item.listed)
      assets.push_back({{"name", item.name}, {"type", item.type}, {"entry", item.entry}});
  return nlohmann::ordered_json{
      {"format", AssetArchive::kFormat}, {"engineVersion", engineVersion}, {"assets", assets}}
      .dump(1);
}

void ArchiveWriter::Write(const std::string& path, std::string_view engineVersion,
                          const std::string* contents) const {
  // ZIP_EXCL makes zip_open fail when the file exists, so an old one has to go first.
  std::remove(path.c_str());
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!zip) throw std::runtime_error(path + ": cannot create the archive");
  const std::string table = contents ? *contents : Contents(engineVersion);
  auto add = [&](const std::string& entry, const std::string& bytes) {
    // libzip reads the buffers when the archive is closed; the items outlive that.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!source || zip_file_add(zip, entry.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      // A successful zip_file_add hands the source to the archive; after a failure it is still
      // ours to free.
      if (source) zip_source_free(source);
      // The text belongs to the handle, so it is copied before zip_discard frees it.
      const std::string why = zip_strerror(zip);
      zip_discard(zip);
      throw std::runtime_error(path + ": cannot add " + entry + ": " + why);
    }
  };
  add(AssetArchive::kContentsEntry, table);
  for (const Item& item : items_) add(item.entry, item.bytes);
  // A failed zip_close leaves the handle open, which is why the error path still discards it.
  if (zip_close(zip) != 0) {
    const std::string why = zip_strerror(zip);
    zip_discard(zip);
    throw std::runtime_error(path + ": cannot write the archive: " + why);
  }
}

}  // namespace engine::archive
