// Lookups run for every label of every redraw and, for tracked labels, several times a second:
// each should be a few hash probes, whatever the table or the key's case.

#include <benchmark/benchmark.h>

#include <string>

#include "game/localization/game_localization.h"
#include "game/localization/text_tables.h"
#include "game/updates/remote_content.h"

namespace {

using brasswold::localization::GameLanguage;
using brasswold::localization::GameLocalization;

void Translate(benchmark::State& state, GameLanguage language, const char* key) {
  brasswold::localization::BuiltInTexts::Get();  // built once, before the timing
  for (auto _ : state) benchmark::DoNotOptimize(GameLocalization::Translate(key, language));
}

BENCHMARK_CAPTURE(Translate, english, GameLanguage::English, "SETTINGS");
BENCHMARK_CAPTURE(Translate, interface_hit, GameLanguage::French, "SETTINGS");
BENCHMARK_CAPTURE(Translate, mixed_case_hit, GameLanguage::Portuguese, "Settings");
BENCHMARK_CAPTURE(Translate, wallet_hit, GameLanguage::Italian, "CONNECTING...");
BENCHMARK_CAPTURE(Translate, long_sentence, GameLanguage::Spanish,
                  "Power Level improves health and damage.\nStars show its tier, with no extra "
                  "bonus.\nCoins buy the next Power Level.\nRarity is a category, with no stat "
                  "bonus.");
BENCHMARK_CAPTURE(Translate, miss, GameLanguage::French, "A LABEL NO TABLE HOLDS");

// With downloaded content active every lookup asks it first.
void TranslateWithDownloads(benchmark::State& state) {
  brasswold::localization::BuiltInTexts::Get();
  brasswold::updates::RemoteContent::SetText("fr", "PLAY", "JOUER");
  for (auto _ : state) {
    benchmark::DoNotOptimize(GameLocalization::Translate("SETTINGS", GameLanguage::French));
  }
  brasswold::updates::RemoteContent::Reset();
}
BENCHMARK(TranslateWithDownloads);

// The one-time build of every table from the compiled-in files.
void BuildTables(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(brasswold::localization::BuiltInTexts::Build(
        brasswold::localization::CompiledTextTables()));
  }
}
BENCHMARK(BuildTables);

}  // namespace

BENCHMARK_MAIN();
