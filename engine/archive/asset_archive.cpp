/*
 * Opens a zip file for reading, checks its table of contents, and hands out stored bytes or
 * decoded sprites and sounds. Open returns an archive once the whole table has passed its checks;
 * from then on lookups answer from memory, while loading goes through ReadBytes to the zip.
 * Decoded objects sit in one cache per kind, keyed by asset name, and are shared with the callers.
 */
#include "engine/archive/asset_archive.h"

#include <zip.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/engine_version.h"
#include "engine/render/texture.h"

namespace engine::archive {

namespace {

// Longer names are not names an author gives.
constexpr size_t kMaxNameLength = 256;

// A failed zip_open leaves no handle to ask, just a code, so a temporary zip_error_t turns it into
// text. The text is copied out before zip_error_fini releases it.
std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Gives null alike for a missing member, one that is not a string, an empty text and one over 256
// bytes, so callers make a single test. The pointer leads into `object` and is good while that
// lives.
const std::string* TextMember(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return nullptr;
  const auto& text = it->get_ref<const std::string&>();
  if (text.empty() || text.size() > kMaxNameLength) return nullptr;
  return &text;
}

// A sprite over the whole of a PNG image, both named `name`; none when the image is unreadable.
std::shared_ptr<render::Sprite> DecodeSprite(const std::string& png, const std::string& name,
                                             int maxSide, std::string* why) {
  auto texture = render::Texture2D::DecodePng(png, maxSide, why);
  if (!texture) return nullptr;
  texture->SetName(name);
  auto sprite = render::Sprite::Create(texture);
  sprite->SetName(name);
  return sprite;
}

}  // namespace

struct AssetArchive::Zip {
  zip_t* handle = nullptr;
  ~Zip() {
    if (handle) zip_discard(handle);
  }
};

std::shared_ptr<AssetArchive> AssetArchive::Open(const std::string& path) {
  std::shared_ptr<AssetArchive> archive(new AssetArchive());
  archive->path_ = path;
  int code = 0;
  zip_t* handle = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!handle) throw ArchiveError(path + ": not a readable asset archive: " + ZipErrorText(code));
  // The handle gets its owner before ReadContents runs, so a refused table closes the zip as the
  // exception leaves.
  archive->zip_ = std::make_unique<Zip>();
  archive->zip_->handle = handle;
  archive->ReadContents();
  return archive;
}

// Defaulted here because unique_ptr needs the complete Zip to delete it, and the header merely
// declares it.
AssetArchive::~AssetArchive() = default;

void AssetArchive::ReadContents() {
  const std::string where = path_ + ": ";
  const std::string text = ReadBytes(Asset{kContentsEntry, "", kContentsEntry});
  if (static_cast<int64_t>(text.size()) > kMaxContentsBytes)
    throw ArchiveError(where + "the table of contents is too large");
  // With exceptions off, broken text parses to a discarded value, which is not an object and so
  // meets the same refusal.
  const nlohmann::json contents = nlohmann::json::parse(text, nullptr, false);
  if (!contents.is_object())
    throw ArchiveError(where + "the table of contents is not a JSON object");
  const auto format = contents.find("format");
  if (format == contents.end() || !format->is_number_integer() || *format != kFormat)
    throw ArchiveError(where + "not an asset archive of format " + std::to_string(kFormat));
  const std::string* engine = TextMember(contents, "engineVersion");
  if (!engine || *engine != core::kEngineVersion)
    throw ArchiveError(where + "built for another engine version");
  const auto list = contents.find("assets");
  if (list == contents.end() || !list->is_array())
    throw ArchiveError(where + "the table of contents lists no assets");
  if (list->size() > kMaxAssets)
    throw ArchiveError(where + "more than " + std::to_string(kMaxAssets) + " assets");
  std::set<std::string, std::less<>> names;
  for (const nlohmann::json& item : *list) {
    const std::string* name = item.is_object() ? TextMember(item, "name") : nullptr;
    const std::string* type = item.is_object() ? TextMember(item, "type") : nullptr;
    const std::string* entry = item.is_object() ? TextMember(item, "entry") : nullptr;
    if (!name || !type || !entry)
      throw ArchiveError(where + "an asset without a name, a type and an entry");
    // Names have to be unique: Find stops at the first match and the caches are keyed by name.
    if (!names.insert(*name).second) throw ArchiveError(where + "two assets named " + *name);
    if (zip_name_locate(zip_->handle, entry->c_str(), 0) < 0)
      throw ArchiveError(where + "asset " + *name + " names the missing entry " + *entry);
    assets_.push_back(Asset{*name, *type, *entry});
  }
}

// The pointer is into assets_, which is filled during Open and left alone by Unload, so it holds
// for the archive's lifetime.
const AssetArchive::Asset* AssetArchive::Find(std::string_view name) const {
  for (const Asset& asset : assets_)
    if (asset.name == name) return &asset;
  return nullptr;
}

std::vector<const AssetArchive::Asset*> AssetArchive::OfType(std::string_view type) const {
  std::vector<const Asset*> found;
  for (const Asset& asset : assets_)
    if (asset.type == type) found.push_back(&asset);
  return found;
}

// Looks at the entry alone, so ReadContents can pass an Asset made up for the table itself. The
// stated size is checked first, then that many bytes are read, then one more to see whether the
// stream ends there.
std::string AssetArchive::ReadBytes(const Asset& asset) {
  const std::string where = path_ + ": " + asset.entry + ": ";
  if (!zip_) throw ArchiveError(where + "the archive was unloaded");
  const zip_int64_t index = zip_name_locate(zip_->handle, asset.entry.c_str(), 0);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (index < 0 || zip_stat_index(zip_->handle, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    throw ArchiveError(where + "no such entry");
  if (stat.size > static_cast<zip_uint64_t>(kMaxEntryBytes))
    throw ArchiveError(where + "larger than " + std::to_string(kMaxEntryBytes >> 20) + " MiB");
  zip_file_t* file = zip_fopen_index(zip_->handle, static_cast<zip_uint64_t>(index), 0);
  if (!file) throw ArchiveError(where + zip_strerror(zip_->handle));
  std::string bytes(static_cast<size_t>(stat.size), '\0');
  zip_int64_t done = 0;
  // zip_fread may return less than asked, so reading goes on until the size is met; 0 or an error
  // ends it early.
  while (done < static_cast<zip_int64_t>(bytes.size())) {
    const zip_int64_t n =
        zip_fread(file, bytes.data() + done, static_cast<zip_uint64_t>(bytes.size()) - done);
    if (n <= 0) break;
    done += n;
  }
  // One more read reaches the end of the stream, where the checksum is compared; an entry
  // that holds more than its stated size is refused rather than trusted.
  char extra = 0;
  // For a stated size of 10, 0 here means exactly 10 bytes came, 1 means there were more, and -1
  // means the read stopped short or this last one failed.
  const zip_int64_t beyond =
      done == static_cast<zip_int64_t>(bytes.size()) ? zip_fread(file, &extra, 1) : -1;
  std::string problem = beyond < 0 ? zip_file_strerror(file) : "";
  if (zip_fclose(file) != 0 && problem.empty()) problem = "damaged";
  if (beyond != 0 || done != static_cast<zip_int64_t>(bytes.size()))
    throw ArchiveError(where + (problem.empty() ? "not of its stated size" : problem));
  return bytes;
}

// The cache is asked first, so the type test and the decoding happen on a miss. A failed decode is
// not stored, and the next call tries again.
template <class T, class Decode>
std::shared_ptr<T> AssetArchive::DecodeOnce(Cache<T>& cache, const Asset& asset,
                                            std::string_view type, std::string_view kind,
                                            Decode decode) {
  if (auto it = cache.find(asset.name); it != cache.end()) return it->second;
  if (asset.type != type)
    throw ArchiveError(path_ + ": " + asset.name + " is a " + asset.type + ", not " +
                       std::string(kind));
  std::string why;
  std::shared_ptr<T> decoded = decode(why);
  if (!decoded) throw ArchiveError(path_ + ": " + asset.name + ": " + why);
  cache.emplace(asset.name, decoded);
  return decoded;
}

std::shared_ptr<render::Sprite> AssetArchive::LoadSprite(const Asset& asset) {
  return DecodeOnce(sprites_, asset, kSpriteType, "a sprite", [&](std::string& why) {
    return DecodeSprite(ReadBytes(asset), asset.name, kMaxImageSide, &why);
  });
}

std::shared_ptr<audio::AudioClip> AssetArchive::LoadClip(const Asset& asset) {
  return DecodeOnce(clips_, asset, kClipType, "an audio clip", [&](std::string& why) {
    return audio::AudioClip::DecodeBytes(ReadBytes(asset), asset.name, kMaxClipSamples, &why);
  });
}

// Objects that callers still hold live on through their shared_ptr; the table stays too, so Find
// and OfType keep answering.
void AssetArchive::Unload() {
  sprites_.clear();
  clips_.clear();
  zip_.reset();
}

}  // namespace engine::archive
