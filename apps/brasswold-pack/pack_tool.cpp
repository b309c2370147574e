/*
 * Packs named PNG sprites and audio clips into one archive together with an index that binds each
 * of them to a key. RunPackTool turns the command line into a request, PackContentArchive reads
 * and decodes each input before adding its original bytes, and the archive is written only after
 * the last one has passed. Failures inside travel as exceptions and become one message and status
 * 2.
 */
#include "apps/brasswold-pack/pack_tool.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/archive/archive_writer.h"
#include "engine/archive/asset_archive.h"
#include "engine/audio/audio_clip.h"
#include "engine/net/sha256.h"
#include "engine/platform/files.h"
#include "engine/render/texture.h"
#include "game/updates/release_manifest.h"
#include "game/updates/remote_asset_index.h"

namespace brasswold::pack_tool {

namespace {

using engine::archive::AssetArchive;

// The name is checked before the file is opened, since it becomes part of an entry path and of a
// binding key. The entry size limit is handed to the read itself.
std::string ReadInput(const PackedAsset& asset) {
  if (!updates::ReleaseManifest::SafeId(asset.name))
    throw std::runtime_error("\"" + asset.name +
                             "\" is not an asset name (letters, digits, '.', '_' and '-')");
  return engine::platform::Files::ReadAll(asset.file, AssetArchive::kMaxEntryBytes);
}

// Keeps the dot: "shot.wav" gives ".wav", and a name without a dot gives an empty string.
std::string Extension(const std::string& file) {
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? "" : file.substr(dot);
}

// Splits at the first '=', so "a=b=c" names the asset "a" and the file "b=c". An empty name or
// file is refused, and asset is then left unchanged.
bool SplitAsset(const std::string& value, PackedAsset& asset) {
  const size_t equals = value.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) return false;
  asset.name = value.substr(0, equals);
  asset.file = value.substr(equals + 1);
  return true;
}

}  // namespace

// Sprites go in first, then clips, each in command-line order, whatever way the two were mixed
// there.
void PackContentArchive(const PackRequest& request) {
  engine::archive::ArchiveWriter writer;
  nlohmann::ordered_json bindings = nlohmann::ordered_json::array();
  auto bind = [&](std::string_view type, const std::string& name) {
    // The key joins type and name with a colon, so a sprite and a clip of the same name still get
    // different keys.
    bindings.push_back({{"key", std::string(type) + ":" + name}, {"asset", name}});
  };
  for (const PackedAsset& sprite : request.sprites) {
    std::string bytes = ReadInput(sprite);
    std::string why;
    // The decoded picture is thrown away; only success matters. This has to come before the bytes
    // are moved into the writer below.
    if (!engine::render::Texture2D::DecodePng(bytes, AssetArchive::kMaxImageSide, &why))
      throw std::runtime_error(sprite.file + ": " + why);
    writer.AddAsset(sprite.name, std::string(AssetArchive::kSpriteType),
                    "sprites/" + sprite.name + ".png", std::move(bytes));
    bind(AssetArchive::kSpriteType, sprite.name);
  }
  for (const PackedAsset& clip : request.clips) {
    std::string bytes = ReadInput(clip);
    std::string why;
    if (!engine::audio::AudioClip::DecodeBytes(bytes, clip.name, AssetArchive::kMaxClipSamples,
                                               &why))
      throw std::runtime_error(clip.file + ": " + why);
    // A clip keeps the extension of its source file, while sprites are stored under ".png" in
    // every case.
    writer.AddAsset(clip.name, std::string(AssetArchive::kClipType),
                    "clips/" + clip.name + Extension(clip.file), std::move(bytes));
    bind(AssetArchive::kClipType, clip.name);
  }
  // Added last, because the bindings are complete only after both loops.
  writer.AddAsset("index", updates::RemoteAssetIndex::kAssetType, "index.json",
                  nlohmann::ordered_json{{"bindings", bindings}}.dump(1));
  // An exception from any input leaves before this line, so no archive is written from a partial
  // set.
  writer.Write(request.output);
}

std::string UsageText() {
  return "usage: brasswold-pack OUT.zip [--sprite NAME=FILE.png]... [--clip NAME=FILE.wav]...\n"
         "Builds a content archive whose index binds each sprite and clip over the built-in one\n"
         "of the same name, and prints its size and SHA-256.\n";
}

int RunPackTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PackRequest request;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out << UsageText();
      return 0;
    }
    if (arg == "--sprite" || arg == "--clip") {
      PackedAsset asset;
      // The bounds test comes first and short-circuits, so args[++i] is read only when a value
      // exists. The increment also keeps the loop from seeing the value as an argument.
      if (i + 1 >= args.size() || !SplitAsset(args[++i], asset)) {
        err << arg << " needs NAME=FILE\n" << UsageText();
        return 2;
      }
      (arg == "--sprite" ? request.sprites : request.clips).push_back(std::move(asset));
    } else if (arg.rfind("-", 0) == 0 || !request.output.empty()) {
      // Reached by an unknown option or by a second output name, as only one archive is built per
      // run.
      err << "unexpected argument \"" << arg << "\"\n" << UsageText();
      return 2;
    } else {
      request.output = arg;
    }
  }
  if (request.output.empty()) {
    err << UsageText();
    return 2;
  }
  try {
    PackContentArchive(request);
    // Size and hash are taken from the finished file on disk, so they describe exactly what was
    // written.
    out << engine::platform::Files::Length(request.output) << " "
        << engine::net::Sha256::FileHex(request.output) << "\n";
  } catch (const std::exception& e) {
    err << "brasswold-pack: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace brasswold::pack_tool
