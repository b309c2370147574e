/*
 * Keeps content versions as directories and small JSON pointer files under one root. Complete
 * writes a version's record once its files verify, Activate marks it pending and switches the
 * active pointer to it, and ConfirmReady ends the trial and prunes. RecoverPending, run at a later
 * start, either counts the trial on or goes back through Rollback. Pointer and manifest reads turn
 * a failure into none, while writes let theirs propagate.
 */
#include "game/updates/content_cache.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/files.h"
#include "game/updates/update_errors.h"

namespace brasswold::updates {

namespace {

using engine::platform::Files;

// A pointer is a few dozen bytes; anything much larger is not one.
constexpr int64_t kMaxPointerBytes = 4096;
// The longest UTF-8 text of a manifest's 32768 UTF-16 units.
constexpr int64_t kMaxRecordBytes = 3 * static_cast<int64_t>(ReleaseManifest::kMaxManifestLength);

// A zero count is left out, so an active pointer carries its version alone; ReadPointer takes the
// missing field as zero.
std::string PointerText(const ContentCache::VersionPointer& pointer) {
  nlohmann::ordered_json j = {{"version", pointer.version}};
  if (pointer.starts > 0) j["starts"] = pointer.starts;
  return j.dump();
}

// Names inside `directory` sorted newest first; equal times keep name order, so the choice
// of what to spare does not depend on the listing order.
std::vector<std::string> NewestFirst(const std::string& directory, std::vector<std::string> names) {
  using Clock = std::chrono::system_clock;
  std::vector<std::pair<Clock::time_point, std::string>> dated;
  dated.reserve(names.size());
  // std::move is only a cast here: the name is moved out when the pair is built, after the time
  // lookup has used it.
  for (std::string& name : names)
    dated.emplace_back(Files::LastWriteTimeUtc(directory + "/" + name), std::move(name));
  std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::string> sorted;
  sorted.reserve(dated.size());
  for (auto& entry : dated) sorted.push_back(std::move(entry.second));
  return sorted;
}

}  // namespace

ContentCache::ContentCache(const std::string& root) : root_(Files::FullPath(root)) {
  Files::CreateDirectories(root_);
}

std::string ContentCache::PathOf(std::string_view name) const {
  return root_ + "/" + std::string(name);
}

std::string ContentCache::VersionPath(std::string_view version) const {
  if (!ReleaseManifest::SafeId(version)) throw InvalidDataError("CACHE_VERSION");
  return PathOf(version);
}

std::optional<ContentCache::VersionPointer> ContentCache::ReadPointer(const char* file) const {
  try {
    const auto j = nlohmann::json::parse(Files::ReadAll(PathOf(file), kMaxPointerBytes));
    const auto version = j.find("version");
    if (!j.is_object() || version == j.end() || !version->is_string()) return std::nullopt;
    VersionPointer pointer{version->get<std::string>(), 0};
    if (!ReleaseManifest::SafeId(pointer.version)) return std::nullopt;
    const auto starts = j.find("starts");
    // A count outside the range is clamped instead of rejected: -5 reads as 0 and 5000 as 1000. A
    // count that is not an integer leaves 0.
    if (starts != j.end() && starts->is_number_integer())
      pointer.starts = static_cast<int32_t>(std::clamp<int64_t>(starts->get<int64_t>(), 0, 1000));
    return pointer;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void ContentCache::WritePointer(const char* file, const VersionPointer& pointer,
                                std::optional<std::string> backup) {
  const std::string path = PathOf(file);
  const std::string temporary = path + ".new";
  // Only a temporary that was written and flushed whole ever takes the pointer's place.
  Files::WriteFlushed(temporary, PointerText(pointer));
  Files::Replace(temporary, path, backup);
}

std::optional<std::string> ContentCache::ActiveVersion() const {
  auto pointer = ReadPointer(kActiveFile);
  return pointer ? std::optional<std::string>(pointer->version) : std::nullopt;
}

std::optional<std::string> ContentCache::PreviousVersion() const {
  auto pointer = ReadPointer(kPreviousFile);
  return pointer ? std::optional<std::string>(pointer->version) : std::nullopt;
}

std::optional<ContentCache::VersionPointer> ContentCache::Pending() const {
  return ReadPointer(kPendingFile);
}

bool ContentCache::IsComplete(const ReleaseManifest& manifest) const {
  const std::string directory = VersionPath(manifest.contentVersion);
  if (!Files::FileExists(directory + "/" + std::string(ReleaseManifest::kCompleteFile)))
    return false;
  for (const ContentArtifact& artifact : manifest.Artifacts()) {
    if (!ReleaseManifest::VerifyFile(directory + "/" + artifact.id, artifact.sha256, artifact.size))
      return false;
  }
  return true;
}

void ContentCache::Complete(const ReleaseManifest& manifest) {
  const std::string directory = VersionPath(manifest.contentVersion);
  // Every artifact is verified before the record is written, because IsComplete takes the record
  // as the sign of a finished download; a mismatch throws with nothing written.
  for (const ContentArtifact& artifact : manifest.Artifacts()) {
    if (!ReleaseManifest::VerifyFile(directory + "/" + artifact.id, artifact.sha256, artifact.size))
      throw InvalidDataError("CONTENT_HASH");
  }
  // The text exactly as fetched and verified, so reading it back applies the same rules to the
  // same bytes.
  Files::WriteAtomically(directory + "/" + std::string(ReleaseManifest::kCompleteFile),
                         manifest.Text());
}

std::optional<ReleaseManifest> ContentCache::ReadVersion(const std::optional<std::string>& version,
                                                         const ReleaseSource& source) const {
  if (!version) return std::nullopt;
  try {
    const std::string record =
        VersionPath(*version) + "/" + std::string(ReleaseManifest::kCompleteFile);
    ReleaseManifest manifest =
        ReleaseManifest::Parse(Files::ReadAll(record, kMaxRecordBytes), source);
    // A record that names another version than its directory counts as none. The artifacts are
    // verified again on each read, so files damaged since the download make the version read as
    // none too.
    if (manifest.contentVersion != *version || !IsComplete(manifest)) return std::nullopt;
    return manifest;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void ContentCache::Activate(const ReleaseManifest& manifest) {
  if (!IsComplete(manifest)) throw InvalidDataError("INCOMPLETE_CONTENT");
  const std::string& version = manifest.contentVersion;
  // Pending goes first: if the process stops before the active pointer follows, RecoverPending
  // sees the two differ and blocks the version. In the other order a new version could be active
  // with no starts counted.
  WritePointer(kPendingFile, {version, 1}, std::nullopt);
  // Activating the active version again keeps the version before it as the way back.
  if (ActiveVersion() == version) return;
  WritePointer(kActiveFile, {version, 0}, PathOf(kPreviousFile));
}

void ContentCache::ConfirmReady() {
  // The pending pointer goes before pruning, so Prune no longer counts it among the versions to
  // keep, and a failed prune leaves the version confirmed.
  Files::DeleteFile(PathOf(kPendingFile));
  Prune();
}

void ContentCache::RecoverPending() {
  const std::optional<VersionPointer> pending = Pending();
  if (!pending) return;
  if (pending->version != ActiveVersion()) {
    // The last activation stopped between its two pointer writes.
    Block(pending->version);
  } else if (pending->starts < kUnconfirmedStartsAllowed) {
    // Activate stored 1, so the next start finds 1 < 2, stores 2 and keeps the version; the start
    // after that finds 2 and goes to Rollback. The return keeps the pending file for that count.
    WritePointer(kPendingFile, {pending->version, pending->starts + 1}, std::nullopt);
    return;
  } else {
    Rollback();
  }
  // Deleted last, so a stop before this line leaves the pointer in place and the next start takes
  // up the recovery again.
  Files::DeleteFile(PathOf(kPendingFile));
}

void ContentCache::DiscardActivation(std::string_view version) {
  const std::optional<VersionPointer> pending = Pending();
  // A failure before Activate wrote its first pointer leaves no pending entry for this version,
  // and the active pointer must then stay as it is. With pending written but active not yet
  // switched, only the pending file goes.
  if (!pending || pending->version != version) return;
  if (ActiveVersion() == version) Rollback();
  Files::DeleteFile(PathOf(kPendingFile));
}

void ContentCache::Rollback() {
  const std::optional<std::string> active = ActiveVersion();
  const std::optional<std::string> previous = PreviousVersion();
  if (active) Block(*active);
  if (previous) {
    // No backup here: passing the previous file would store the version just blocked as the one to
    // go back to.
    WritePointer(kActiveFile, {*previous, 0}, std::nullopt);
  } else {
    Files::DeleteFile(PathOf(kActiveFile));
  }
}

void ContentCache::Block(std::string_view version) {
  if (!ReleaseManifest::SafeId(version)) throw InvalidDataError("CACHE_ID");
  Files::WriteAtomically(PathOf(std::string(kBlockedPrefix) + std::string(version)), kBlockedText);
}

bool ContentCache::IsBlocked(std::string_view version) const {
  if (!ReleaseManifest::SafeId(version)) throw InvalidDataError("CACHE_ID");
  return Files::FileExists(PathOf(std::string(kBlockedPrefix) + std::string(version)));
}

void ContentCache::Prune() {
  std::set<std::string> keep;
  for (const auto& version : {ActiveVersion(), PreviousVersion()})
    if (version) keep.insert(*version);
  if (const auto pending = Pending()) keep.insert(pending->version);

  std::vector<std::string> unnamed;
  for (std::string& name : Files::DirectoriesIn(root_))
    if (!keep.count(name)) unnamed.push_back(std::move(name));
  const std::vector<std::string> versions = NewestFirst(root_, std::move(unnamed));
  // Starts at 1 to spare the newest unnamed directory: with 5 active, 4 previous and 3, 2, 1 left
  // from newest to oldest, 3 stays while 2 and 1 go. With none or one left the loop does nothing.
  for (size_t i = 1; i < versions.size(); ++i) Files::DeleteDirectory(PathOf(versions[i]));

  std::vector<std::string> markerNames;
  for (std::string& name : Files::FilesIn(root_))
    if (name.rfind(kBlockedPrefix, 0) == 0) markerNames.push_back(std::move(name));
  const std::vector<std::string> markers = NewestFirst(root_, std::move(markerNames));
  // With 18 markers the two oldest, at 16 and 17, go; IsBlocked then answers false for their
  // versions.
  for (size_t i = kBlockMarkersKept; i < markers.size(); ++i) Files::DeleteFile(PathOf(markers[i]));
}

}  // namespace brasswold::updates
