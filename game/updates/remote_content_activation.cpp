// Filling the remote content registry from a content version directory of the cache.

#include <exception>
#include <memory>

#include "engine/archive/asset_archive.h"
#include "engine/core/engine_version.h"
#include "engine/platform/files.h"
#include "engine/text/utf16.h"
#include "game/updates/presentation_content.h"
#include "game/updates/release_manifest.h"
#include "game/updates/remote_asset_index.h"
#include "game/updates/remote_content.h"
#include "game/updates/update_errors.h"

namespace brasswold::updates {

namespace {

using engine::archive::ArchiveError;
using engine::archive::AssetArchive;

// Codes must match exactly: "EN" and "en-US" are both refused.
bool IsContentLanguage(std::string_view language) {
  return language == "en" || language == "es" || language == "fr" || language == "pt" ||
         language == "it";
}

// Reads a record from a content file's JSON text; `null` and a value of another kind read as
// none, so the caller's schema rule decides, while a text that is not JSON at all fails with
// the reader's own error.
template <class R>
std::optional<R> ReadRecord(const std::string& text, const std::string& source) {
  const engine::assets::Json j = engine::assets::Json::parse(text, nullptr, false);
  engine::assets::ReadContext ctx(source);
  if (j.is_discarded()) ctx.Fail("not JSON");
  if (!j.is_object()) return std::nullopt;
  R record = engine::assets::FreshValue<R>();
  engine::assets::ReadFields(record, j, ctx);
  return record;
}

// An absent value fails, while an empty one passes. The registry lookup is the duplicate test:
// Initialize empties the registry first, so a hit means this content version has already stored a
// text for the same language and key, perhaps from another presentation file.
bool AcceptableText(const std::optional<RemoteText>& text) {
  if (!text || !IsContentLanguage(text->language) || text->key.empty() ||
      engine::text::Utf16Length(text->key) > PresentationContent::kMaxKeyLength || !text->value)
    return false;
  const std::string& value = *text->value;
  std::string ignored;
  return engine::text::Utf16Length(value) <= PresentationContent::kMaxValueLength &&
         value.find('<') == std::string::npos &&
         !RemoteContent::TryText(text->language, text->key, ignored);
}

// Keeps an archive open while its content is active; the registry's reset closes it.
class OpenArchive final : public ContentArchive {
 public:
  explicit OpenArchive(std::shared_ptr<AssetArchive> archive) : archive_(std::move(archive)) {}
  void Unload() override { archive_->Unload(); }

 private:
  std::shared_ptr<AssetArchive> archive_;
};

// The bound asset when it is one of the archive's sprites or clips and decodes; none otherwise.
struct BoundAsset {
  std::shared_ptr<void> object;
  std::type_index type = typeid(void);
  // Derived from the C++ type and not from the archive's own type string, so that the key built
  // from it equals the one Resolve looks up.
  std::string typeName;
};

// An empty result stands for an empty or unknown name, an asset of another type and one that does
// not decode; the caller treats them alike. Errors other than ArchiveError pass through and end
// the activation.
BoundAsset LoadBound(AssetArchive& archive, const std::string& name) {
  const AssetArchive::Asset* asset = name.empty() ? nullptr : archive.Find(name);
  if (!asset) return {};
  try {
    if (asset->type == AssetArchive::kSpriteType)
      return {archive.LoadSprite(*asset), typeid(engine::render::Sprite),
              RemoteContent::TypeNameOf<engine::render::Sprite>()};
    if (asset->type == AssetArchive::kClipType)
      return {archive.LoadClip(*asset), typeid(engine::audio::AudioClip),
              RemoteContent::TypeNameOf<engine::audio::AudioClip>()};
  } catch (const ArchiveError&) {
    // An asset that does not decode is not there to bind.
  }
  return {};
}

}  // namespace

void RemoteContent::Initialize(const ReleaseManifest& manifest, const std::string& directory) {
  // Tested ahead of the reset, so a version refused here leaves the content that is active now
  // untouched.
  if (manifest.zarnicVersion != engine::core::kEngineVersion)
    throw InvalidDataError("BUNDLE_ZARNIC_VERSION");
  // The loaders' duplicate tests rely on this: left-over entries of the previous version would
  // make the same texts and bindings look like repeats.
  Reset();
  try {
    for (const ContentArtifact& artifact : manifest.Artifacts()) {
      const std::string path = directory + "/" + artifact.id;
      // Each file is verified just before it is loaded, so earlier artifacts may already be
      // registered when a later one fails; the handler below takes them out again.
      if (!ReleaseManifest::VerifyFile(path, artifact.sha256, artifact.size))
        throw InvalidDataError("CONTENT_HASH");
      if (artifact.kind == "presentation") {
        LoadPresentation(path);
      } else {
        // CheckArtifacts admits two kinds only, so what is not a presentation file is an asset
        // archive.
        LoadAssetArchive(path);
      }
    }
  } catch (...) {
    // Drops what was registered so far and unloads the archives already added; the original error
    // then goes on to the caller with its code.
    Reset();
    throw;
  }
  // Set last, so the version still reads "embedded" until every artifact has loaded.
  SetIdentity(manifest.contentVersion, manifest.catalogVersion);
}

void RemoteContent::LoadPresentation(const std::string& path) {
  const auto content = ReadRecord<PresentationContent>(
      engine::platform::Files::ReadAll(path, ReleaseManifest::MaxContentBytes), path);
  // An empty list of texts is accepted; an absent one is not.
  if (!content || content->schemaVersion != 1 || !content->texts ||
      content->texts->size() > PresentationContent::kMaxTexts)
    throw InvalidDataError("PRESENTATION_SCHEMA");
  for (const std::optional<RemoteText>& text : *content->texts) {
    if (!AcceptableText(text)) throw InvalidDataError("PRESENTATION_TEXT");
    // A text refused for its placeholders is merely left out, and the result is not looked at: the
    // rest of the version still loads. A text that fails AcceptableText, by contrast, fails the
    // whole version.
    SetText(text->language, text->key, *text->value);
  }
}

void RemoteContent::LoadAssetArchive(const std::string& path) {
  std::shared_ptr<AssetArchive> archive;
  try {
    archive = AssetArchive::Open(path);
  } catch (const ArchiveError&) {
    throw InvalidDataError("BUNDLE_LOAD");
  }
  // Handed to the registry before the index is read, so that a failure from here on ends in a
  // reset that unloads this archive too.
  AddArchive(std::make_shared<OpenArchive>(archive));
  const auto indexes = archive->OfType(RemoteAssetIndex::kAssetType);
  if (indexes.size() != 1) throw InvalidDataError("BUNDLE_INDEX");
  const auto index = ReadRecord<RemoteAssetIndex>(archive->ReadBytes(*indexes[0]), path);
  if (!index || !index->bindings || index->bindings->size() > RemoteAssetIndex::kMaxBindings)
    throw InvalidDataError("BUNDLE_INDEX");
  for (const std::optional<RemoteAssetBinding>& binding : *index->bindings) {
    const BoundAsset bound = binding ? LoadBound(*archive, binding->asset) : BoundAsset{};
    // For a sprite named "hero" the key must read "Sprite:hero". A null binding gives an empty
    // bound asset, so the first test stops before the binding is read through. HasObject refuses a
    // key bound earlier, by this archive or by one loaded before it.
    if (!bound.object || binding->key != bound.typeName + ":" + binding->asset ||
        HasObject(binding->key))
      throw InvalidDataError("BUNDLE_BINDING");
    RegisterObject(bound.typeName, binding->asset, bound.object, bound.type);
  }
}

}  // namespace brasswold::updates
