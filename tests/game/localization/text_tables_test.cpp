// The built-in text tables: how their files are read (and refused), and a check of the shipped
// files that a translator's slip would fail: a missing or empty text, a lost placeholder or line
// break, a key held twice, a new overlap between tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "game/localization/text_tables.h"

namespace {

using brasswold::localization::BuiltInTexts;
using brasswold::localization::CompiledTextTables;
using brasswold::localization::HeroTextRow;
using brasswold::localization::TextTable;
using brasswold::localization::TextTableError;
using brasswold::localization::TextTableSource;
using brasswold::localization::TranslatedRow;

constexpr const char* kHeader = "en\tfr\tes\tpt\tit\n";

// Small tables: every table is its header alone unless a test gives it rows.
class Tables {
 public:
  Tables() {
    for (const char* name : {"interface", "season", "shop", "unlock", "wallet"}) {
      text_[name] = kHeader;
    }
    text_["heroes"] = "id\tkind\ten\tfr\tes\tpt\tit\n";
  }
  Tables& With(const std::string& table, const std::string& rows) {
    text_[table] += rows;
    return *this;
  }
  Tables& Replace(const std::string& table, const std::string& whole) {
    text_[table] = whole;
    return *this;
  }
  Tables& Without(const std::string& table) {
    text_.erase(table);
    return *this;
  }
  BuiltInTexts Build() const {
    std::vector<TextTableSource> sources;
    for (const auto& [name, text] : text_) sources.push_back({name, text});
    return BuiltInTexts::Build(sources);
  }
  // The defect the build reports; empty when it builds.
  std::string Failure() const {
    try {
      Build();
    } catch (const TextTableError& e) {
      return e.Where();
    }
    return {};
  }

 private:
  std::map<std::string, std::string> text_;
};

TEST(TextTableFiles, MalformedRowsStopTheBuildWithTheirTablesMessage) {
  struct Case {
    const char* table;
    const char* rows;
    const char* failure;
  };
  const Case cases[] = {
      {"interface", "PLAY\tJOUER\tJUGAR\tJOGAR\tGIOCA\textra\n",
       "interface.tsv line 2: Invalid locale row: PLAY"},
      {"interface", "OK\tOK\tOK\tOK\tOK\nPLAY\tJOUER\tJUGAR\tJOGAR\n",
       "interface.tsv line 3: Invalid locale row: PLAY"},
      {"season", "YOU\tVOUS\tTÚ\tVOCÊ\n", "season.tsv line 2: YOU\tVOUS\tTÚ\tVOCÊ"},
      {"shop", "BUY\n", "shop.tsv line 2: BUY"},
      {"unlock", "ITEMS\tOBJETS\tOBJETOS\tITENS\n",
       "unlock.tsv line 2: Invalid unlock translation: ITEMS\tOBJETS\tOBJETOS\tITENS"},
      {"wallet", "OK\tOK\n", "wallet.tsv line 2: Invalid wallet translation: OK\tOK"},
      // A backslash that is neither "\n" nor "\\" is a slip, not a text.
      {"interface", "PLAY\tJOUER\\t\tJUGAR\tJOGAR\tGIOCA\n",
       "interface.tsv line 2: Invalid locale row: PLAY"},
      {"heroes", "scout\tSpeed\tScout\tÉclaireuse\tExploradora\tExploradora\tEsploratrice\n",
       "heroes.tsv line 2: Invalid hero text row: scout\tSpeed"},
  };
  for (const Case& c : cases) {
    const std::string failure = Tables().With(c.table, c.rows).Failure();
    EXPECT_NE(failure.find(c.failure), std::string::npos) << c.table << ": " << failure;
  }
}

TEST(TextTableFiles, RepeatedKeysStopTheBuildOnlyWhereTablesRefuseThem) {
  // A key that differs only in case is the same key to tables that ignore case.
  EXPECT_NE(Tables()
                .With("interface", "ReStart\tA\tB\tC\tD\nRESTART\tE\tF\tG\tH\n")
                .Failure()
                .find("interface.tsv line 3: The interface table has the key \"RESTART\" twice"),
            std::string::npos);
  for (const char* table : {"season", "shop", "unlock"}) {
    EXPECT_NE(Tables().With(table, "OK\tA\tB\tC\tD\nOK\tE\tF\tG\tH\n").Failure(), "") << table;
  }
  // The wallet table compares exactly and lets a later entry replace an earlier one in place.
  const BuiltInTexts texts = Tables()
                                 .With("wallet",
                                       "TRY AGAIN\tA\tB\tC\tD\n"
                                       "Try again\tE\tF\tG\tH\n"
                                       "TRY AGAIN\tI\tJ\tK\tL\n")
                                 .Build();
  ASSERT_EQ(texts.wallet().rows().size(), 2u);
  EXPECT_EQ(texts.wallet().rows()[0].texts[0], "I");
  EXPECT_EQ(texts.wallet().rows()[1].key, "Try again");
}

TEST(TextTableFiles, EscapesEmptyFieldsAndLineEndingsReadAsWritten) {
  const BuiltInTexts texts = Tables()
                                 .Replace("interface",
                                          "en\tfr\tes\tpt\tit\r\n"
                                          "COMING\\nSOON\tBIENTÔT\t\tEM BREVE\tIN ARRIVO\r\n"
                                          "\r\n"
                                          "BACK\\\\SLASH\tA\\nB\tC\tD\tE")
                                 .Build();
  const TranslatedRow* soon = texts.Lookup("COMING\nSOON");
  ASSERT_NE(soon, nullptr);
  EXPECT_EQ(soon->texts[0], "BIENTÔT");
  EXPECT_EQ(soon->texts[1], "");  // kept empty, so Spanish shows nothing rather than English
  EXPECT_EQ(soon->texts[2], "EM BREVE");
  const TranslatedRow* slash = texts.Lookup("back\\slash");
  ASSERT_NE(slash, nullptr);
  EXPECT_EQ(slash->texts[0], "A\nB");
  EXPECT_EQ(slash->texts[3], "E");  // the last line needs no line ending
}

TEST(TextTableFiles, HeadersAndMissingFilesAreDefectsToo) {
  EXPECT_NE(Tables().Replace("season", "en\tes\tfr\tpt\tit\n").Failure().find("season.tsv line 1"),
            std::string::npos);
  EXPECT_EQ(Tables().Without("unlock").Failure(),
            "assets/texts/unlock.tsv: Missing text table: unlock");
}

TEST(TextTableFiles, ATranslationWithAPlaceholderItsKeyLacksShowsTheEnglishText) {
  const BuiltInTexts texts =
      Tables()
          .With("interface",
                "TARGET {0}\tOBJECTIF {3}\t{0} OBJETIVO\tALVO {0\tOBIETTIVO {0:0}\n"
                "READY  {0}/{1}\tPRÊT  {1}/{0}\tLISTO\t{{0}}\tPRONTA  {0}/{1}\n")
          .Build();
  const TranslatedRow* target = texts.Lookup("TARGET {0}");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->texts[0], "TARGET {0}");  // "{3}" is not the key's
  EXPECT_EQ(target->texts[1], "{0} OBJETIVO");
  EXPECT_EQ(target->texts[2], "TARGET {0}");  // an unclosed brace cannot be filled
  EXPECT_EQ(target->texts[3], "TARGET {0}");  // the key's item has no format
  // Reordered, dropped or escaped placeholders are the translator's to choose.
  const TranslatedRow* ready = texts.Lookup("READY  {0}/{1}");
  EXPECT_EQ(ready->texts,
            (std::array<std::string, 4>{"PRÊT  {1}/{0}", "LISTO", "{{0}}", "PRONTA  {0}/{1}"}));
  ASSERT_EQ(texts.warnings().size(), 3u);
  EXPECT_NE(texts.warnings()[0].find("OBJECTIF {3}"), std::string::npos);
  EXPECT_NE(texts.warnings()[0].find("line 2"), std::string::npos);
}

TEST(TextTableFiles, TheLookupAsksWalletExactlyThenTheOthersIgnoringCaseInOrder) {
  const BuiltInTexts texts = Tables()
                                 .With("wallet", "CONNECTING...\tCONNEXION...\tb\tc\td\n")
                                 .With("shop", "GEMS\tGEMMES\tb\tc\td\n")
                                 .With("season", "SEASON PASS\tPASS DE SAISON\tb\tc\td\n")
                                 .With("unlock",
                                       "GEMS\tGEMS\tb\tc\td\n"
                                       "SEASON PASS\tPASS SAISONNIER\tb\tc\td\n"
                                       "NEXT\tSUIVANT\tb\tPRÓXIMO\tPROSSIMO\n")
                                 .With("interface",
                                       "NEXT\tSUIVANT\tb\tSEGUINTE\tSUCCESSIVO\n"
                                       "Connecting...\tEN COURS\tb\tc\td\n")
                                 .Build();
  auto french = [&](std::string_view key) {
    const TranslatedRow* row = texts.Lookup(key);
    return row ? row->texts[0] : std::string("(none)");
  };
  EXPECT_EQ(french("gems"), "GEMMES");
  EXPECT_EQ(french("Season Pass"), "PASS DE SAISON");
  EXPECT_EQ(texts.Lookup("next")->texts[2], "PRÓXIMO");
  EXPECT_EQ(french("CONNECTING..."), "CONNEXION...");
  EXPECT_EQ(french("connecting..."), "EN COURS");  // not the wallet's: that one is exact
  EXPECT_EQ(french("PLAY"), "(none)");
}

// ---- the shipped tables

class ShippedTables : public ::testing::Test {
 protected:
  static const BuiltInTexts& Texts() { return BuiltInTexts::Get(); }
  static std::vector<const TextTable*> RowTables() {
    const BuiltInTexts& t = Texts();
    return {&t.interface(), &t.season(), &t.shop(), &t.unlock(), &t.wallet()};
  }
  static size_t LineFeeds(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  static std::vector<std::string> SortedItems(const std::string& text) {
    auto items = engine::text::FormatItemsOf(text).value_or(std::vector<std::string>{"(bad)"});
    std::sort(items.begin(), items.end());
    return items;
  }
};

TEST_F(ShippedTables, BuildWithoutAWarningAndHoldEveryRow) {
  EXPECT_NO_THROW(BuiltInTexts::Build(CompiledTextTables()));
  EXPECT_EQ(Texts().warnings(), std::vector<std::string>{});
  EXPECT_EQ(Texts().interface().rows().size(), 168u);
  EXPECT_EQ(Texts().season().rows().size(), 29u);
  EXPECT_EQ(Texts().shop().rows().size(), 54u);
  EXPECT_EQ(Texts().unlock().rows().size(), 35u);
  EXPECT_EQ(Texts().wallet().rows().size(), 55u);  // fewer would mean a key written twice
  EXPECT_EQ(Texts().heroes().size(), 21u);
}

TEST_F(ShippedTables, EveryTextIsThereWithItsKeysPlaceholdersAndLineBreaks) {
  for (const TextTable* table : RowTables()) {
    for (const TranslatedRow& row : table->rows()) {
      SCOPED_TRACE(table->name() + ": " + row.key);
      for (const std::string& text : row.texts) {
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(SortedItems(text), SortedItems(row.key)) << text;
        // The two-line "COMING\nSOON" is the one key whose texts fit on one line.
        const size_t breaks = row.key == "COMING\nSOON" ? 0 : LineFeeds(row.key);
        EXPECT_EQ(LineFeeds(text), breaks) << text;
        EXPECT_EQ(text.find_first_of("\t\r"), std::string::npos) << text;
      }
    }
  }
}

TEST_F(ShippedTables, EveryHeroHasItsFiveTextsInEveryLanguage) {
  for (const HeroTextRow& hero : Texts().heroes()) {
    for (const auto& language : hero.texts) {
      for (const std::string& text : language) {
        EXPECT_FALSE(text.empty()) << hero.id;
        EXPECT_EQ(text.find_first_of("{}\n\t"), std::string::npos) << hero.id << ": " << text;
      }
    }
  }
}

// Keys two tables share are answered by the earlier table only; these are the ones meant.
TEST_F(ShippedTables, OnlyTheKnownKeysAreHeldByTwoTables) {
  std::map<std::string, int> holders;
  for (const TextTable* table : RowTables()) {
    if (table->name() == "wallet") continue;
    for (const TranslatedRow& row : table->rows()) ++holders[engine::text::SimpleUpper(row.key)];
  }
  std::set<std::string> shared;
  for (const auto& [key, count] : holders) {
    if (count > 1) shared.insert(key);
  }
  EXPECT_EQ(shared, (std::set<std::string>{"GEMS", "HEROES", "INVENTORY", "LOCKED", "NEXT",
                                           "SEASON", "SEASON 1", "SEASON PASS"}));
  for (const TranslatedRow& row : Texts().wallet().rows()) {
    EXPECT_EQ(holders.count(engine::text::SimpleUpper(row.key)), 0u) << row.key;
  }
}

}  // namespace
