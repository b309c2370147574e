#pragma once
// The player's display name: what the player's combatant is called in a match, what the lobby's
// badge shows and edits, and what the guest profile carries to a login. A guest's name lives in
// the preference "Brasswold.Player.DisplayName"; while an account is in use the account
// profile's name is shown and a new one is saved to the server.
//
// A valid name is 1 to 16 UTF-16 units once trimmed, each unit a letter or a decimal digit (by
// its Unicode category, each unit judged alone, so a character outside the basic multilingual
// plane never passes), a space, an apostrophe, a hyphen or an underscore.
//
// A name can come from the server, so every label that shows one draws it as literal text
// (rich text off).

#include <string>
#include <string_view>

#include "engine/core/task.h"

namespace brasswold::progression {

class LocalPlayerName {
 public:
  LocalPlayerName() = delete;

  static constexpr std::string_view PreferenceKey = "Brasswold.Player.DisplayName";
  static constexpr size_t MaxLength = 16;

  // Never empty for a guest: a missing or invalid stored name is replaced by a generated one
  // ("HERO-" and four upper-case hexadecimal digits), stored at once. With an account, the
  // profile's name as the server sent it.
  static std::string Value();
  // The trimmed text goes to `name` whatever the outcome; true when it is a valid name.
  static bool TryNormalize(std::string_view value, std::string& name);
  // False with an account or for an invalid name; otherwise stores the normalised name.
  static bool TrySave(std::string_view value);
  // With an account the name goes to the server (with the current language and the profile's
  // selected hero); otherwise TrySave.
  static engine::core::Task<bool> SaveAsync(std::string value);

  // "HERO-" and four random upper-case hexadecimal digits.
  static std::string GenerateName();
};

}  // namespace brasswold::progression
