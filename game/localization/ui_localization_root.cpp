#include "game/localization/ui_localization_root.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/localization/game_localization.h"
#include "game/updates/remote_content.h"

namespace brasswold::localization {

namespace {

// The words counters put beside a number ("KILLS 3", "PLACE 2"): translated where they stand
// when the whole text and its line are no key.
constexpr std::array<std::string_view, 15> kCounterWords = {
    "PLAYERS", "SURVIVORS", "POWERUPS", "KILLS", "DEATHS", "TARGET", "PLACE", "HERO",
    "POWER",   "AMMO",      "CARDS",    "COINS", "LOBBY",  "REPLAY", "PAUSE"};

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view fragment) {
  for (size_t i = 0; i + fragment.size() <= text.size(); ++i)
    if (EqualsIgnoringAsciiCase(text.substr(i, fragment.size()), fragment)) return true;
  return false;
}

// A word character as regular expressions count them: a letter, a combining mark, a decimal
// digit or a connector such as '_'.
bool IsWordCharacter(UChar32 c) {
  switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_NON_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
      return true;
    default:
      return false;
  }
}

bool IsCounterWord(std::string_view word) {
  for (std::string_view candidate : kCounterWords)
    if (EqualsIgnoringAsciiCase(word, candidate)) return true;
  return false;
}

// Every whole word of the line that is a counter word replaced by its translation. A whole run
// of word characters is exactly what a word-bounded match of one of the words can cover.
std::string TranslateCounterWords(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  const auto length = static_cast<int32_t>(line.size());
  int32_t at = 0;
  while (at < length) {
    const int32_t start = at;
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    if (c < 0 || !IsWordCharacter(c)) {
      out.append(line.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
      continue;
    }
    int32_t end = at;
    while (end < length) {
      int32_t next = end;
      U8_NEXT(bytes, next, length, c);
      if (c < 0 || !IsWordCharacter(c)) break;
      end = next;
    }
    const std::string_view word =
        line.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    if (IsCounterWord(word))
      out += GameLocalization::T(word);
    else
      out.append(word);
    at = end;
  }
  return out;
}

std::string TranslateLine(std::string_view line) {
  std::string whole = GameLocalization::T(line);
  if (whole != line) return whole;
  return TranslateCounterWords(line);
}

}  // namespace

std::string UiLocalizationRoot::Localize(std::string_view source) {
  if (GameLocalization::Current() == GameLanguage::English) return std::string(source);
  if (source.empty()) return {};
  if (ContainsIgnoringAsciiCase(source, "QUELLMARK") ||
      (source.size() >= 5 && EqualsIgnoringAsciiCase(source.substr(0, 5), "HERO-")))
    return std::string(source);
  std::string whole = GameLocalization::T(source);
  if (whole != source) return whole;
  std::string out;
  size_t begin = 0;
  while (true) {
    const size_t end = source.find('\n', begin);
    out += TranslateLine(source.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) break;
    out += '\n';
    begin = end + 1;
  }
  return out;
}

engine::ui::Text* UiLocalizationRoot::Exempt(engine::ui::Text* label) {
  if (label) label->gameObject()->GetOrAddComponent<UiLocalizationExempt>();
  return label;
}

bool UiLocalizationRoot::IsExempt(const engine::ui::Text* label) {
  return label && label->gameObject()->GetComponent<UiLocalizationExempt>() != nullptr;
}

void UiLocalizationRoot::Awake() {
  // A copy of a screen arrives with the original's list, pointed at its own labels.
  if (!entries_.empty()) return;
  for (engine::ui::Text* label : gameObject()->GetComponentsInChildren<engine::ui::Text>(true)) {
    if (label->gameObject()->GetComponentInParent<UiLocalizationRoot>(true) != this) continue;
    if (IsExempt(label)) continue;
    entries_.push_back({label, label->text(), label->text()});
  }
}

void UiLocalizationRoot::RemapReferences(const engine::core::RefRemap& map) {
  for (Entry& entry : entries_) entry.Label.Remap(map);
}

void UiLocalizationRoot::OnEnable() {
  changed_ = GameLocalization::Changed().Subscribe([this] { Refresh(); });
  Refresh();
}

void UiLocalizationRoot::OnDisable() {
  changed_.Reset();
}

void UiLocalizationRoot::LateUpdate() {
  const double now = engine::core::Time::unscaledTime();
  if (now < nextCheck_) return;
  nextCheck_ = now + kPeriodSeconds;
  RefreshRewritten();
}

void UiLocalizationRoot::RefreshRewritten() {
  if (GameLocalization::Current() != passLanguage_ ||
      updates::RemoteContent::TextsRevision() != passTexts_) {
    Refresh();
    return;
  }
  // A label still showing what was written last would be translated to the same text again.
  for (Entry& entry : entries_) {
    engine::ui::Text* label = entry.Label.get();
    if (!label || label->text() == entry.Rendered || IsExempt(label)) continue;
    entry.Source = label->text();
    std::string result = Localize(entry.Source);
    if (result != entry.Source) label->SetText(result);
    entry.Rendered = std::move(result);
  }
}

void UiLocalizationRoot::Refresh() {
  passLanguage_ = GameLocalization::Current();
  passTexts_ = updates::RemoteContent::TextsRevision();
  for (Entry& entry : entries_) {
    engine::ui::Text* label = entry.Label.get();
    // A mark set after the label was collected holds as well.
    if (!label || IsExempt(label)) continue;
    const std::string& text = label->text();
    if (text != entry.Rendered) entry.Source = text;
    std::string result = Localize(entry.Source);
    if (result != text) label->SetText(result);
    entry.Rendered = std::move(result);
  }
}

}  // namespace brasswold::localization
