/*
 * Parses the tab-separated text tables into memory and answers key and hero lookups. Get builds
 * them once: Build reads the heroes, then the five row tables, and only then indexes four of these
 * by folded key, since that index points into the stored rows. A wrong header, a malformed row or
 * a missing table throws TextTableError, while a bad placeholder only leaves a warning and the
 * English text. Lookup asks the wallet table first, by exact case, then the shared index.
 */
#include "game/localization/text_tables.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/text/case_mapping.h"
#include "engine/text/format.h"

namespace brasswold::localization {

namespace {

constexpr std::array<std::string_view, kAllLanguages> kLanguageColumns = {"en", "fr", "es", "pt",
                                                                          "it"};
constexpr std::array<std::string_view, kHeroTextKinds> kHeroKinds = {
    "Name", "AttackName", "AttackDescription", "UltimateName", "UltimateDescription"};

// What a malformed row of each table reports: a prefix and either the row's key or all of it.
struct RowMessage {
  std::string_view prefix;
  bool wholeRow;
};

RowMessage MessageFor(std::string_view table) {
  if (table == "interface") return {"Invalid locale row: ", false};
  if (table == "unlock") return {"Invalid unlock translation: ", true};
  if (table == "wallet") return {"Invalid wallet translation: ", true};
  if (table == "heroes") return {"Invalid hero text row: ", true};
  return {"", true};  // season and shop: the row itself
}

struct Line {
  int number = 0;
  std::string_view raw;
};

// The lines of a file after its header line; a spreadsheet's "\r\n" endings count as "\n"
// and a last line without an ending counts. Blank lines are skipped.
std::vector<Line> RowLines(std::string_view text) {
  const size_t header = text.find('\n');
  text = header == std::string_view::npos ? std::string_view() : text.substr(header + 1);
  std::vector<Line> lines;
  int number = 1;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counts blank lines too, so the number matches the file: the first line after the header is
    // 2.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.empty()) continue;
    // `raw` is a view into the source text, which must outlive the returned lines.
    lines.push_back({number, raw});
  }
  return lines;
}

// Splits at tabs, keeping empty fields, and turns "\n" into a line feed and "\\" into a
// backslash; none for any other escape.
std::optional<std::vector<std::string>> SplitFields(std::string_view raw) {
  // Starts with one field and adds one per tab, so four tabs make the five fields a row table
  // needs, empty ones included.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\') {
      if (i + 1 >= raw.size()) return std::nullopt;
      // Consumes the escaped character, so an escaped backslash before an "n" gives a backslash
      // and "n", not a line feed.
      const char next = raw[++i];
      if (next == 'n') {
        fields.back().push_back('\n');
      } else if (next == '\\') {
        fields.back().push_back('\\');
      } else {
        return std::nullopt;
      }
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

std::string FirstField(std::string_view raw) {
  auto fields = SplitFields(raw);
  // A bad escape makes SplitFields fail, yet the report still needs a key, so the raw text up to
  // the first tab is used.
  return fields ? fields->front() : std::string(raw.substr(0, raw.find('\t')));
}

// Callers use the row right after their check, so this must not return for a bad one.
[[noreturn]] void FailRow(std::string_view table, const Line& line) {
  const RowMessage message = MessageFor(table);
  std::string text(message.prefix);
  text += message.wholeRow ? std::string(line.raw) : FirstField(line.raw);
  throw TextTableError(std::move(text), std::string(table), line.number);
}

void CheckHeader(std::string_view table, std::string_view text,
                 std::span<const std::string_view> columns) {
  std::string expected;
  for (std::string_view column : columns) {
    if (!expected.empty()) expected += '\t';
    expected += column;
  }
  std::string_view header = text.substr(0, text.find('\n'));
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  if (header != expected) {
    throw TextTableError("The header of the " + std::string(table) + " table must read \"" +
                             expected + "\", not \"" + std::string(header) + "\"",
                         std::string(table), 1);
  }
}

const TextTableSource& SourceNamed(std::span<const TextTableSource> sources,
                                   std::string_view name) {
  for (const TextTableSource& source : sources) {
    if (source.name == name) return source;
  }
  throw TextTableError("Missing text table: " + std::string(name), std::string(name), 0);
}

}  // namespace

std::string TextTableError::Where() const {
  std::string where = "assets/texts/" + table_ + ".tsv";
  if (line_ > 0) where += " line " + std::to_string(line_);
  return where + ": " + what();
}

// ---- TextTable

std::string TextTable::Normalize(std::string_view key) const {
  return ignoresCase_ ? engine::text::SimpleUpper(key) : std::string(key);
}

void TextTable::Add(TranslatedRow row, int line) {
  std::string normalized = Normalize(row.key);
  auto found = index_.find(normalized);
  if (found == index_.end()) {
    index_.emplace(std::move(normalized), rows_.size());
    rows_.push_back(std::move(row));
    return;
  }
  if (repeats_ == Repeats::Replace) {
    // The later row takes the earlier one's place, so the index entry stays right and the order of
    // rows does not change.
    rows_[found->second] = std::move(row);
    return;
  }
  throw TextTableError("The " + name_ + " table has the key \"" + row.key + "\" twice", name_,
                       line);
}

const TranslatedRow* TextTable::Find(std::string_view key) const {
  auto found = index_.find(Normalize(key));
  // Points into the table's rows, so a later Add may invalidate it.
  return found == index_.end() ? nullptr : &rows_[found->second];
}

// ---- BuiltInTexts

BuiltInTexts::BuiltInTexts()
    : interface_("interface", true, TextTable::Repeats::Refused),
      season_("season", true, TextTable::Repeats::Refused),
      shop_("shop", true, TextTable::Repeats::Refused),
      unlock_("unlock", true, TextTable::Repeats::Refused),
      wallet_("wallet", false, TextTable::Repeats::Replace) {}

const BuiltInTexts& BuiltInTexts::Get() {
  // A throwing initialiser leaves the static unset, so every later use fails the same way.
  static const BuiltInTexts* texts = [] {
    auto* built = new BuiltInTexts(Build(CompiledTextTables()));
    // Reached only when the whole build succeeded; a throwing build logs no warnings.
    for (const std::string& warning : built->warnings_) {
      engine::core::Log::Warning("Localization", warning);
    }
    return built;
  }();
  return *texts;
}

BuiltInTexts BuiltInTexts::Build(std::span<const TextTableSource> sources) {
  BuiltInTexts texts;
  // Heroes first, then the row tables in the order their failures are reported.
  texts.ReadHeroes(SourceNamed(sources, "heroes"));
  texts.ReadTable(texts.interface_, SourceNamed(sources, "interface"));
  texts.ReadTable(texts.season_, SourceNamed(sources, "season"));
  texts.ReadTable(texts.shop_, SourceNamed(sources, "shop"));
  texts.ReadTable(texts.unlock_, SourceNamed(sources, "unlock"));
  texts.ReadTable(texts.wallet_, SourceNamed(sources, "wallet"));
  // Must follow every ReadTable: the index stores pointers to rows, and adding rows could move
  // them.
  texts.IndexLookups();
  return texts;
}

void BuiltInTexts::ReadTable(TextTable& table, const TextTableSource& source) {
  CheckHeader(table.name(), source.text, kLanguageColumns);
  for (const Line& line : RowLines(source.text)) {
    auto fields = SplitFields(line.raw);
    // Checked before the fields are used: a row needs its key and four translations, so five
    // fields, no more and no fewer.
    if (!fields || fields->size() != kAllLanguages) FailRow(table.name(), line);
    TranslatedRow row;
    row.key = std::move(fields->front());
    for (size_t i = 0; i < kTranslatedLanguages; ++i) {
      std::string& text = (*fields)[i + 1];
      // For the key "{0} DAYS" a translation with "{1}" is replaced by the key in that language
      // alone; the other three texts stay.
      if (!engine::text::UsesOnlyItemsOf(text, row.key)) {
        warnings_.push_back(std::string(kLanguageColumns[i + 1]) + " text \"" + text + "\" of \"" +
                            row.key + "\" (" + table.name() + " table, line " +
                            std::to_string(line.number) +
                            ") uses a placeholder its key lacks; the English text is shown");
        text = row.key;
      }
      row.texts[i] = std::move(text);
    }
    table.Add(std::move(row), line.number);
  }
}

void BuiltInTexts::ReadHeroes(const TextTableSource& source) {
  static constexpr std::array<std::string_view, 2 + kAllLanguages> kColumns = {
      "id", "kind", "en", "fr", "es", "pt", "it"};
  CheckHeader("heroes", source.text, kColumns);
  for (const Line& line : RowLines(source.text)) {
    auto fields = SplitFields(line.raw);
    if (!fields || fields->size() != kColumns.size()) FailRow("heroes", line);
    const auto kind = std::find(kHeroKinds.begin(), kHeroKinds.end(), (*fields)[1]);
    if (kind == kHeroKinds.end()) FailRow("heroes", line);
    const std::string& id = (*fields)[0];
    // A hero's rows may lie apart: the first one creates the entry and the others fill it.
    // heroIndex_ stores positions, not pointers, so growth of heroes_ does not break it.
    auto found = heroIndex_.find(id);
    if (found == heroIndex_.end()) {
      found = heroIndex_.emplace(id, heroes_.size()).first;
      heroes_.push_back(HeroTextRow{id, {}});
    }
    HeroTextRow& hero = heroes_[found->second];
    const size_t k = static_cast<size_t>(kind - kHeroKinds.begin());
    for (size_t language = 0; language < kAllLanguages; ++language) {
      // Fields 0 and 1 are the id and kind, so French (1) comes from field 3. A repeated kind
      // overwrites the earlier texts, and a kind without a row leaves its texts empty.
      hero.texts[language][k] = std::move((*fields)[2 + language]);
    }
  }
}

void BuiltInTexts::IndexLookups() {
  // The order sets precedence: a key in both shop and interface resolves to the shop row. The
  // wallet table is left out because it distinguishes case and Lookup asks it directly.
  for (const TextTable* table : {&shop_, &season_, &unlock_, &interface_}) {
    for (const TranslatedRow& row : table->rows()) {
      folded_.emplace(table->Normalize(row.key), &row);  // the earlier table keeps the key
    }
  }
}

const TranslatedRow* BuiltInTexts::Lookup(std::string_view key) const {
  if (const TranslatedRow* row = wallet_.Find(key)) return row;
  // Must fold as Normalize does for these tables, or keys would not match.
  auto found = folded_.find(engine::text::SimpleUpper(key));
  return found == folded_.end() ? nullptr : found->second;
}

const HeroTextRow* BuiltInTexts::FindHero(std::string_view id) const {
  auto found = heroIndex_.find(std::string(id));
  return found == heroIndex_.end() ? nullptr : &heroes_[found->second];
}

}  // namespace brasswold::localization
