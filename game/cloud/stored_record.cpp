/*
 * Moves a stored value that cannot be used to a backup key, so that the next read finds its own
 * key absent.
 */
#include "game/cloud/stored_record.h"

#include "engine/core/log.h"

namespace brasswold::cloud {

std::string UnreadableBackupKey(std::string_view key) {
  using engine::platform::Preferences;
  const std::string base = std::string(key) + ".Unreadable";
  std::string candidate = base;
  // With "k.Unreadable" taken, n = 2 tries "k.Unreadable.2", then "k.Unreadable.3", so an earlier
  // backup is not overwritten.
  for (int n = 2; Preferences::HasKey(candidate); ++n) candidate = base + "." + std::to_string(n);
  return candidate;
}

void SetAsideUnreadable(std::string_view key, std::string_view why) {
  using engine::platform::Preferences;
  const std::string backup = UnreadableBackupKey(key);
  // The sentinel comes back for an absent key as well as for a number, hence the HasKey test
  // below.
  const std::string text = Preferences::GetString(key, kNotText);
  if (text != kNotText) {
    Preferences::SetString(backup, text);
  } else if (Preferences::HasKey(key)) {
    // A number where a record belongs: keep its value as text.
    Preferences::SetString(backup, std::to_string(Preferences::GetInt(key, 0)));
  }
  // Deleted only after the copy is written, and saved together with it.
  Preferences::DeleteKey(key);
  Preferences::Save();
  engine::core::Log::Warning("Profile", "the stored record \"" + std::string(key) +
                                            "\" could not be read (" + std::string(why) +
                                            "); it was moved to \"" + backup +
                                            "\" and counts as absent");
}

}  // namespace brasswold::cloud
