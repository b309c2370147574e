#pragma once
// The downloaded content versions of one release channel, kept on the device so that a start
// puts the last good version into effect before it asks the network, and a version that broke
// starts is not used again. Each version lives in its own directory with a completion record;
// three pointer files name the active version, the one before it and a version whose
// activation is not confirmed yet. Pointers are replaced atomically, so a crash leaves the old
// pointer or the new one, never a partial one.
//
// A start that never reaches the lobby after an activation is not taken for a broken version
// at once: the player may have quit at an offer or the backend may be down for maintenance.
// The pending pointer counts the starts that ran the version unconfirmed, and the version is
// rolled back and blocked only after two of them.
//
// The state is the files; the object keeps nothing but its root. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/updates/release_manifest.h"

namespace brasswold::updates {

class ContentCache {
 public:
  static constexpr const char* kActiveFile = "active.json";
  static constexpr const char* kPreviousFile = "previous.json";
  static constexpr const char* kPendingFile = "pending.json";
  static constexpr std::string_view kBlockedPrefix = "blocked-";
  static constexpr std::string_view kBlockedText = "initialization_failed";
  // Unconfirmed starts a new version gets before it is rolled back.
  static constexpr int32_t kUnconfirmedStartsAllowed = 2;
  static constexpr size_t kBlockMarkersKept = 16;

  // A pointer file: {"version": ...}; the pending pointer also counts its unconfirmed starts.
  struct VersionPointer {
    std::string version;
    int32_t starts = 0;
  };

  // Creates the root with any missing parents.
  explicit ContentCache(const std::string& root);

  const std::string& Root() const { return root_; }
  // Fails with "CACHE_VERSION" for an id that is not safe.
  std::string VersionPath(std::string_view version) const;

  // Pointer reads never fail: a missing, unreadable or malformed pointer reads as none.
  std::optional<std::string> ActiveVersion() const;
  std::optional<std::string> PreviousVersion() const;
  std::optional<VersionPointer> Pending() const;

  // The version directory holds its completion record and every artifact verifies.
  bool IsComplete(const ReleaseManifest& manifest) const;
  // Writes the completion record (the manifest's own text) once every artifact verifies; else
  // fails with "CONTENT_HASH".
  void Complete(const ReleaseManifest& manifest);
  // The complete version's manifest, or none for a missing, incomplete or unreadable one.
  std::optional<ReleaseManifest> ReadVersion(const std::optional<std::string>& version,
                                             const ReleaseSource& source) const;

  // Marks the version pending (its first unconfirmed start) and makes it active, the old
  // active pointer becoming the previous one. Fails with "INCOMPLETE_CONTENT" for a version
  // that is not complete.
  void Activate(const ReleaseManifest& manifest);
  // The lobby was reached: nothing is pending any more, and old versions go.
  void ConfirmReady();
  // At every start, before anything is loaded: counts another unconfirmed start of the pending
  // version, rolls it back once it has had its starts, and blocks a version whose activation
  // stopped between its two pointer writes.
  void RecoverPending();
  // An activation that failed during this start: when it got as far as the pointers, they
  // are put back. The caller has blocked the version.
  void DiscardActivation(std::string_view version);
  // Blocks the active version and makes the previous one active again (or none).
  void Rollback();
  // "CACHE_ID" for an id that is not safe.
  void Block(std::string_view version);
  bool IsBlocked(std::string_view version) const;
  // Deletes the version directories no pointer names but the newest, and the block markers
  // beyond the 16 newest. File-system errors propagate.
  void Prune();

 private:
  std::string PathOf(std::string_view name) const;
  std::optional<VersionPointer> ReadPointer(const char* file) const;
  void WritePointer(const char* file, const VersionPointer& pointer,
                    std::optional<std::string> backup);

  std::string root_;
};

}  // namespace brasswold::updates
