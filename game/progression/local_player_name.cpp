/*
 * Validates, stores and supplies the display name. TryNormalize is the shared gate: a stored guest
 * name passes it on reading, and a typed one passes it before it is saved or sent. Value repairs
 * the guest preference when that check fails, while an account's name is returned from the
 * snapshot unchecked.
 */
#include "game/progression/local_player_name.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <random>
#include <string>

#include "engine/platform/preferences.h"
#include "game/cloud/cloud_account_service.h"
#include "game/localization/game_localization.h"

namespace brasswold::progression {

using cloud::CloudAccountService;
using engine::platform::Preferences;

namespace {

// UTF-16 of a UTF-8 text; false for a text that is not valid UTF-8.
bool ToUtf16(std::string_view text, std::u16string& out) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // The first call only measures. With no buffer ICU reports an overflow for any non-empty text,
  // so that status is expected here.
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  out.assign(static_cast<size_t>(length), u'\0');
  // ICU functions return at once when handed a failed status, so the overflow must be cleared
  // before the second call. The buffer has no room for a terminator, which ICU reports as a
  // warning that still counts as success.
  status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), length, nullptr, text.data(),
                static_cast<int32_t>(text.size()), &status);
  return U_SUCCESS(status);
}

bool IsNameUnit(char16_t unit) {
  if (unit == u' ' || unit == u'\'' || unit == u'-' || unit == u'_') return true;
  // A lone surrogate unit is neither a letter nor a digit.
  return u_isalpha(unit) || u_charType(unit) == U_DECIMAL_DIGIT_NUMBER;
}

bool IsTrimmedSpace(UChar32 c) {
  return u_isUWhiteSpace(c);
}

// The text without white space at either end (by the Unicode White_Space property).
std::string Trim(std::string_view text) {
  // Steps by whole code points, since white space such as U+3000 takes three bytes. Malformed
  // bytes make `c` negative and stop the trimming, leaving them for ToUtf16 to reject.
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end) {
    UChar32 c = 0;
    int32_t at = static_cast<int32_t>(begin);
    U8_NEXT(text.data(), at, static_cast<int32_t>(end), c);
    if (c < 0 || !IsTrimmedSpace(c)) break;
    begin = static_cast<size_t>(at);
  }
  while (end > begin) {
    UChar32 c = 0;
    int32_t at = static_cast<int32_t>(end);
    U8_PREV(text.data(), static_cast<int32_t>(begin), at, c);
    if (c < 0 || !IsTrimmedSpace(c)) break;
    end = static_cast<size_t>(at);
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

bool LocalPlayerName::TryNormalize(std::string_view value, std::string& name) {
  name = Trim(value);
  std::u16string units;
  // The limit counts UTF-16 units, not bytes: 16 Cyrillic letters take 32 bytes and still fit.
  if (name.empty() || !ToUtf16(name, units) || units.size() > MaxLength) return false;
  for (char16_t unit : units) {
    if (!IsNameUnit(unit)) return false;
  }
  return true;
}

std::string LocalPlayerName::GenerateName() {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::random_device source;
  const unsigned bits = source();
  std::string name = "HERO-";
  // Takes the low 16 bits, highest digit first: 0x3FA7 gives "HERO-3FA7", nine units that pass
  // TryNormalize.
  for (int shift = 12; shift >= 0; shift -= 4) name.push_back(kHex[(bits >> shift) & 0xF]);
  return name;
}

std::string LocalPlayerName::Value() {
  if (CloudAccountService::UsesCloud()) {
    return CloudAccountService::Current()->Snapshot()->profile->displayName;
  }
  std::string name;
  if (Preferences::HasKey(PreferenceKey) &&
      TryNormalize(Preferences::GetString(PreferenceKey, ""), name)) {
    return name;
  }
  name = GenerateName();
  // Stored before returning, so the next call gives the same name.
  Preferences::SetString(PreferenceKey, name);
  Preferences::Save();
  return name;
}

bool LocalPlayerName::TrySave(std::string_view value) {
  std::string name;
  if (CloudAccountService::UsesCloud() || !TryNormalize(value, name)) return false;
  Preferences::SetString(PreferenceKey, name);
  Preferences::Save();
  return true;
}

engine::core::Task<bool> LocalPlayerName::SaveAsync(std::string value) {
  std::string name;
  // Checked before the route is chosen, so an invalid name never reaches the server.
  if (!TryNormalize(value, name)) co_return false;
  if (CloudAccountService::UsesCloud()) {
    CloudAccountService* account = CloudAccountService::Current();
    const std::string locale =
        localization::GameLocalization::Code(localization::GameLocalization::Current());
    // The name is saved together with language and hero, so the profile's present hero is sent
    // along to keep it unchanged.
    const std::string hero = account->Snapshot()->profile->selectedHero;
    co_return co_await account->SavePresentationAsync(name, locale, hero);
  }
  co_return TrySave(name);
}

}  // namespace brasswold::progression
