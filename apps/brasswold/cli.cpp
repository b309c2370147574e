/*
 * Turns the argument list into an Options value or one error text, and supplies the help and
 * version texts. ParseCommandLine reads the arguments from left to right and stops at the first
 * one it can't accept. Rules that tie options to each other are checked after the whole line is
 * read, so the order of options doesn't matter. ParseLong, ParseDouble and ModeName judge single
 * values, while DevSceneNames supplies the scene list that UsageText prints.
 */
#include "apps/brasswold/cli.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "game/localization/game_localization.h"

#ifndef BRASSWOLD_VERSION
// Fallback for a build that doesn't define the macro itself; VersionText needs a string literal
// here.
#define BRASSWOLD_VERSION "0.0.0"
#endif

namespace brasswold::app {

namespace {

// True only when the whole string is one number: from_chars stops at the first character it can't
// use, so "12x" fails on the end check. Empty text, a leading space or '+', and values outside
// long fail too. Use out only after a true result, since "12x" has already written 12 to it.
bool ParseLong(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// "annihilation", "reactor-rush", "Solo_FFA", "battleroyale": case, '-' and '_' ignored.
std::optional<std::string> ModeName(const std::string& s) {
  std::string key;
  for (char c : s) {
    if (c == '-' || c == '_') continue;
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  // The left names must stay lower case and free of separators to match the key: "Solo_FFA"
  // becomes "soloffa" and yields "SoloFFA". The right names are what Options::mode holds, and the
  // --map rule in ParseCommandLine compares against them, so change both together.
  static const char* const kModes[][2] = {{"annihilation", "Annihilation"},
                                          {"reactorrush", "ReactorRush"},
                                          {"soloffa", "SoloFFA"},
                                          {"battleroyale", "BattleRoyale"}};
  for (const auto& m : kModes)
    if (key == m[0]) return std::string(m[1]);
  return std::nullopt;
}

// Like ParseLong, but from_chars also reads "inf" and "nan" as numbers. The isfinite test refuses
// them; a NaN would otherwise slip past the caller's s < 0 test.
bool ParseDouble(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

std::string VersionText() {
  return std::string("brasswold ") + BRASSWOLD_VERSION;
}

const std::vector<std::string>& DevSceneNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = {
      "engine-demo",  "ui-demo",     "combat-range", "hero-attack-range",
      "hero-gallery", "audio-range", "wall-impacts"};
  return names;
}

// The flag starts true and each separator sets it again, so only the first letter of each word is
// raised: "ui-demo" gives "Dev/UiDemo". Other letters keep their case. The name isn't checked
// against DevSceneNames.
std::string DevScenePath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  std::string path = "Dev/";
  bool upper = true;
  for (char c : name) {
    if (c == '-' || c == '_') {
      upper = true;
      continue;
    }
    path.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    upper = false;
  }
  return path;
}

std::string UsageText() {
  // Three names a line, under the descriptions' column.
  std::string scenes;
  const std::vector<std::string>& names = DevSceneNames();
  // A line starts at indexes 0, 3 and 6, so seven names take three lines. Every name but the last
  // gets a comma.
  for (size_t i = 0; i < names.size(); ++i) {
    scenes += i % 3 == 0 ? "\n                      " : " ";
    scenes += names[i] + (i + 1 < names.size() ? "," : "");
  }
  return "usage: brasswold [options]\n"
         "\n"
         "  --headless          run without a window, sound device or GPU; alone, play a\n"
         "                      bots match of every mode in turn\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of running time\n"
         "  --data-dir DIR      keep all player data in DIR (also BRASSWOLD_DATA_DIR)\n"
         "  --scene NAME        start a development scene:" +
         scenes +
         "\n"
         "  --screenshot FILE   write a PNG of the last frame (window build)\n"
         "  --language CODE     show this run in en, fr, es, pt or it (the stored choice stays)\n"
         "  --controls MODE     play this run with auto, pc or mobile controls (mobile: the\n"
         "                      mouse is one finger; the stored choice stays)\n"
         "  --mode MODE         start a match directly: annihilation, reactor-rush, solo-ffa,\n"
         "                      battle-royale\n"
         "  --hero ID           the hero of that match (default recruit)\n"
         "  --map ID            the map of a solo-ffa or battle-royale match (quarry,\n"
         "                      driftwood-docks; Solo FFA picks one without it)\n"
         "  --seed N            the seed of that match's bot heroes (a headless match replays)\n"
         "  --bots-only         a bot plays the player's slot too (always so headless)\n"
         "  --json              print a headless match's result as JSON\n"
         "  --dev               enable what only the development build allows\n"
         "  --list-heroes       print the heroes as a table and exit\n"
         "  --version           print the version and exit\n"
         "  --help              print this text and exit\n";
}

// An error returns at once with the options read so far, so callers must look at error first. A
// repeated option keeps its last value. --help and --version only set flags, so a mistake later on
// the line is still reported.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasInlineValue = false;
    // Only the first '=' splits, so "--data-dir=a=b" carries the value "a=b". A single-dash
    // argument is never split.
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInlineValue = true;
      }
    }
    // An inline value wins, even an empty one as in "--scene=". Otherwise the next argument is
    // taken as it stands, which lets "--seed -5" work, and ++i keeps the loop from reading it
    // again as an option.
    auto takeValue = [&](std::string& out) -> bool {
      if (hasInlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        r.error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // Refuses a flag written with '=', so "--dev=0" is an error instead of switching dev on.
    auto noValue = [&]() -> bool {
      if (!hasInlineValue) return true;
      r.error = arg + " takes no value";
      return false;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return r;
      o.help = true;
    } else if (arg == "--version") {
      if (!noValue()) return r;
      o.version = true;
    } else if (arg == "--headless") {
      if (!noValue()) return r;
      o.headless = true;
    } else if (arg == "--dev") {
      if (!noValue()) return r;
      o.dev = true;
    } else if (arg == "--list-heroes") {
      if (!noValue()) return r;
      o.listHeroes = true;
    } else if (arg == "--data-dir") {
      if (!takeValue(v)) return r;
      // takeValue accepts empty text, from "--data-dir=" or an empty argument, so it has to be
      // caught here.
      if (v.empty()) {
        r.error = "--data-dir needs a directory";
        return r;
      }
      o.dataDir = v;
    } else if (arg == "--frames") {
      long n = 0;
      if (!takeValue(v)) return r;
      // ParseLong accepts a minus sign, so the lower bound is tested separately; 0 is allowed.
      if (!ParseLong(v, n) || n < 0) {
        r.error = "--frames needs a whole number of at least 0, got \"" + v + "\"";
        return r;
      }
      o.frames = n;
    } else if (arg == "--seconds") {
      double s = 0;
      if (!takeValue(v)) return r;
      if (!ParseDouble(v, s) || s < 0) {
        r.error = "--seconds needs a number of at least 0, got \"" + v + "\"";
        return r;
      }
      o.seconds = s;
    } else if (arg == "--scene") {
      if (!takeValue(v)) return r;
      o.scene = v;
    } else if (arg == "--screenshot") {
      if (!takeValue(v)) return r;
      o.screenshot = v;
    } else if (arg == "--language") {
      if (!takeValue(v)) return r;
      localization::GameLanguage language;
      // The call serves as a check only: the options keep the text, not the enum value.
      if (!localization::GameLocalization::TryLanguage(v, language)) {
        r.error = "--language needs en, fr, es, pt or it, got \"" + v + "\"";
        return r;
      }
      o.language = v;
    } else if (arg == "--controls") {
      if (!takeValue(v)) return r;
      if (v != "auto" && v != "pc" && v != "mobile") {
        r.error = "--controls needs auto, pc or mobile, got \"" + v + "\"";
        return r;
      }
      o.controls = v;
    } else if (arg == "--mode") {
      if (!takeValue(v)) return r;
      // Stores the table's spelling, not the typed one; the checks after the loop rely on it.
      o.mode = ModeName(v);
      if (!o.mode) {
        r.error =
            "--mode needs annihilation, reactor-rush, solo-ffa or battle-royale, got \"" + v + "\"";
        return r;
      }
    } else if (arg == "--hero") {
      if (!takeValue(v)) return r;
      if (v.empty()) {
        r.error = "--hero needs a hero id";
        return r;
      }
      o.hero = v;
    } else if (arg == "--map") {
      if (!takeValue(v)) return r;
      if (v.empty()) {
        r.error = "--map needs a map id";
        return r;
      }
      o.map = v;
    } else if (arg == "--seed") {
      long n = 0;
      if (!takeValue(v)) return r;
      // Checked before the narrowing cast, since long may be wider than 32 bits: 2147483648 is
      // refused, not wrapped.
      if (!ParseLong(v, n) || n < INT32_MIN || n > INT32_MAX) {
        r.error = "--seed needs a whole number, got \"" + v + "\"";
        return r;
      }
      o.seed = static_cast<int32_t>(n);
    } else if (arg == "--bots-only") {
      if (!noValue()) return r;
      o.botsOnly = true;
    } else if (arg == "--json") {
      if (!noValue()) return r;
      o.json = true;
    } else {
      // Quotes args[i], because arg has already lost any "=value" part.
      r.error = "unknown option \"" + args[i] + "\"";
      return r;
    }
  }
  // Only the first broken rule is reported. The --seed and --bots-only rule tests whether a seed
  // is present, not its value, so "--seed 0" needs --mode as well.
  if (o.hero && !o.mode) {
    r.error = "--hero needs --mode";
  } else if (o.map && (!o.mode || (*o.mode != "SoloFFA" && *o.mode != "BattleRoyale"))) {
    r.error = "--map needs --mode solo-ffa or battle-royale";
  } else if ((o.seed || o.botsOnly) && !o.mode) {
    r.error = std::string(o.seed ? "--seed" : "--bots-only") + " needs --mode";
  } else if (o.json && !(o.mode && o.headless)) {
    r.error = "--json needs --headless and --mode";
  } else if (o.mode && o.scene) {
    r.error = "--mode and --scene cannot be used together";
  }
  return r;
}

}  // namespace brasswold::app
