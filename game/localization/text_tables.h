#pragma once
// The built-in texts: the interface vocabulary in English with its French, Spanish, Portuguese
// and Italian texts, and the heroes' texts. Translators edit them as tab-separated files under
// assets/texts (one per table, a header line naming the columns, "\n" for a line feed inside a
// text); the build compiles those files in, and they are turned into lookup maps once, at first
// use, and never change afterwards.
//
// Building refuses defects of the files: a row with the wrong number of fields, a bad escape,
// a repeated key in a table that refuses one. A translation that uses a format item its English
// key lacks ("{3}" where the key has none) would break its callers' formatting, so it is
// refused with a warning and the key's English text stands in for it.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brasswold::localization {

// One table's file as compiled in, by file name without extension ("interface").
struct TextTableSource {
  std::string_view name;
  std::string_view text;
};

// The files of assets/texts as they were when the program was built.
std::span<const TextTableSource> CompiledTextTables();

// A defect of the tables' files. what() is the message alone; the file and line come apart.
class TextTableError : public std::logic_error {
 public:
  TextTableError(std::string message, std::string table, int line)
      : std::logic_error(std::move(message)), table_(std::move(table)), line_(line) {}
  const std::string& table() const { return table_; }
  // 1-based line of the file; 0 when the defect is not on one line (a missing file).
  int line() const { return line_; }
  // "assets/texts/interface.tsv line 12: Invalid locale row: PLAY".
  std::string Where() const;

 private:
  std::string table_;
  int line_ = 0;
};

// Languages as the tables order their columns after the English key.
inline constexpr size_t kTranslatedLanguages = 4;  // French, Spanish, Portuguese, Italian
inline constexpr size_t kAllLanguages = 5;         // English first
inline constexpr size_t kHeroTextKinds = 5;

struct TranslatedRow {
  std::string key;                                      // the English text
  std::array<std::string, kTranslatedLanguages> texts;  // French, Spanish, Portuguese, Italian
};

// One table of translated rows in the order they were added. Keys compare either exactly or
// ignoring case (simple Unicode upper-casing, no language's own rules).
class TextTable {
 public:
  enum class Repeats { Refused, Replace };

  TextTable(std::string name, bool ignoresCase, Repeats repeats)
      : name_(std::move(name)), ignoresCase_(ignoresCase), repeats_(repeats) {}

  // Adds a row; a key already present replaces that row in place or is a TextTableError.
  void Add(TranslatedRow row, int line);
  const TranslatedRow* Find(std::string_view key) const;
  bool ignoresCase() const { return ignoresCase_; }
  const std::string& name() const { return name_; }
  const std::vector<TranslatedRow>& rows() const { return rows_; }
  // The form a key is compared in.
  std::string Normalize(std::string_view key) const;

 private:
  std::string name_;
  bool ignoresCase_;
  Repeats repeats_;
  std::vector<TranslatedRow> rows_;
  std::unordered_map<std::string, size_t> index_;
};

// A hero's five texts (by HeroTextKind) in the five languages (English first).
struct HeroTextRow {
  std::string id;
  std::array<std::array<std::string, kHeroTextKinds>, kAllLanguages> texts;
};

class BuiltInTexts {
 public:
  // The tables built from the compiled-in files, once; a defect is thrown again on every call.
  static const BuiltInTexts& Get();
  // Builds from the given files (tests hand in small ones). Throws TextTableError.
  static BuiltInTexts Build(std::span<const TextTableSource> sources);

  // The translated row the lookup order gives for a key: wallet (exact), then shop, season,
  // unlock and interface (ignoring case). A key two tables hold is answered by the earlier.
  const TranslatedRow* Lookup(std::string_view key) const;
  const HeroTextRow* FindHero(std::string_view id) const;

  const TextTable& interface() const { return interface_; }
  const TextTable& season() const { return season_; }
  const TextTable& shop() const { return shop_; }
  const TextTable& unlock() const { return unlock_; }
  const TextTable& wallet() const { return wallet_; }
  const std::vector<HeroTextRow>& heroes() const { return heroes_; }
  // One line per refused translation, in file order.
  const std::vector<std::string>& warnings() const { return warnings_; }

  BuiltInTexts(BuiltInTexts&&) = default;

 private:
  BuiltInTexts();
  void ReadTable(TextTable& table, const TextTableSource& source);
  void ReadHeroes(const TextTableSource& source);
  void IndexLookups();

  TextTable interface_, season_, shop_, unlock_, wallet_;
  std::vector<HeroTextRow> heroes_;
  std::unordered_map<std::string, size_t> heroIndex_;
  // Case-folded key to the row that answers it among the tables that ignore case.
  std::unordered_map<std::string, const TranslatedRow*> folded_;
  std::vector<std::string> warnings_;
};

}  // namespace brasswold::localization
