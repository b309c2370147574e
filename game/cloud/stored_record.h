#pragma once
// Records kept as JSON text in the preference store (the season profile, a pending payment).
// A stored text that cannot be read must not make every later read or purchase fail: it is
// moved to a backup key beside it, with a warning, and the record counts as absent. The backup
// keeps the text for whoever wants to look at it; nothing reads it again.

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/data_asset.h"
#include "engine/platform/preferences.h"
#include "game/common/wire_json.h"

namespace brasswold::cloud {

// What GetString gives for a stored value that is not a text (no stored text holds it).
inline constexpr std::string_view kNotText = "\x01not-text\x01";

// The first free key of "<key>.Unreadable", "<key>.Unreadable.2", ...
std::string UnreadableBackupKey(std::string_view key);
// Moves the text under key to its backup key, saves the store and logs a warning.
void SetAsideUnreadable(std::string_view key, std::string_view why);

// The record stored under key; none when the key is absent or holds an empty text, and none
// (after setting the text aside) when it does not read as the record.
template <engine::assets::DescribedRecord R>
std::optional<R> ReadStoredRecord(std::string_view key) {
  using engine::platform::Preferences;
  if (!Preferences::HasKey(key)) return std::nullopt;
  const std::string text = Preferences::GetString(key, kNotText);
  if (text == kNotText) {
    SetAsideUnreadable(key, "not a text");
    return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  try {
    return common::FromJsonText<R>(text, std::string(key));
  } catch (const engine::assets::AssetError& e) {
    SetAsideUnreadable(key, e.what());
    return std::nullopt;
  }
}

}  // namespace brasswold::cloud
