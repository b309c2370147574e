// Field lists on their own: defaults, clamps, strict reading of every kind, and writing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/field_list.h"
#include "tests/engine/assets/test_types.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::assets::AssetError;
using engine::assets::Color;
using engine::assets::FieldList;
using engine::assets::FieldsOf;
using engine::assets::Json;
using engine::assets::OrderedJson;
using engine::assets::ReadFields;
using engine::assets::WriteFields;
using testassets::Kind;
using testassets::Mode;
using testassets::Modes;
using testassets::Pattern;

// The name "mode.json" is only a label for error messages; the text comes from the argument and no
// file is opened. The Mode needs no values beforehand, since the read sets each declared field.
Mode ReadMode(const std::string& json) {
  Mode mode;
  ReadFields(mode, Json::parse(json), "mode.json");
  return mode;
}

// The error message of reading json into a Mode, or "" when it reads.
std::string ModeError(const std::string& json) {
  // Catches AssetError alone. Text that is not JSON fails in Json::parse with another exception
  // type, which passes through, so the cases must be well-formed.
  try {
    ReadMode(json);
    return "";
  } catch (const AssetError& e) {
    return e.what();
  }
}

TEST(AssetFields, ClampsRaiseAndLowerOutOfRangeValuesAndKeepTheOthers) {
  struct Case {
    const char* name;
    const char* json;
    float matchDuration, countdownDuration;
    int scoreTarget, teamSize;
    float spread;
  };
  // In "above", teamSize 9 is lowered to 8 and spread 45.5 to 45, while matchDuration keeps 1e6
  // because it has a lower bound only. The two keys left out there take their defaults, 3 and 10.
  // Values exactly at a bound are unchanged.
  const Case cases[] = {
      {"below", R"({"matchDuration": 0.5, "countdownDuration": -1, "scoreTarget": -3,
                    "teamSize": 0, "spread": -90})",
       1.f, 0.f, 1, 1, -90.f},
      {"above", R"({"matchDuration": 1e6, "teamSize": 9, "spread": 45.5})", 1e6f, 3.f, 10, 8, 45.f},
      {"at the bounds", R"({"matchDuration": 1, "countdownDuration": 0, "scoreTarget": 1,
                            "teamSize": 8, "spread": 45})",
       1.f, 0.f, 1, 8, 45.f},
      {"missing: defaults", "{}", 180.f, 3.f, 10, 3, 30.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mode m = ReadMode(c.json);
    EXPECT_EQ(m.matchDuration, c.matchDuration);
    EXPECT_EQ(m.countdownDuration, c.countdownDuration);
    EXPECT_EQ(m.scoreTarget, c.scoreTarget);
    EXPECT_EQ(m.teamSize, c.teamSize);
    EXPECT_EQ(m.spread, c.spread);
  }
}

TEST(AssetFields, ArrayClampsApplyToEveryElement) {
  Pattern p;
  ReadFields(p, Json::parse(R"({"radii": [-1, 0.25, -0.5], "hits": 0, "range": -2})"), "p.json");
  // Each element is clamped by itself: -1 and -0.5 rise to 0 while 0.25 between them stays. The
  // array keeps its length and order.
  EXPECT_EQ(p.radii, (std::vector<float>{0.f, 0.25f, 0.f}));
  EXPECT_EQ(p.hits, 1);
  EXPECT_EQ(p.range, 0.f);
}

// Values kept as authored up to a limit, past which the file is refused rather than lowered.
struct Bursts {
  int32_t count = 0;
  float delay = 0;
  std::vector<int32_t> waves;
  static void DescribeFields(FieldList<Bursts>& f) {
    // The three fields cover the combinations: count has a refusal limit and no clamp, delay has a
    // lower clamp as well, and waves applies its limit to each element. The order matters little
    // to a reader of the file, but a refusal ends the read while a clamp changes the value and
    // goes on.
    f.Int("count", &Bursts::count, 1).RefuseAbove(1000);
    f.Float("delay", &Bursts::delay, 0.f).AtLeast(0.f).RefuseAbove(60.f);
    f.Array("waves", &Bursts::waves).RefuseAbove(10);
  }
};

TEST(AssetFields, ValuesPastARefusalLimitMakeTheFileMalformedAndTheOthersStandAsWritten) {
  struct Case {
    const char* json;
    const char* error;  // "" when it reads
  };
  // The limits are inclusive, so 1000, 60 and 10 all read, and 60.5 or 11 does not. For an array
  // the message names the field and the offending value, without the element's index.
  const Case cases[] = {
      {R"({"count": 1000, "delay": 60, "waves": [10, -5]})", ""},
      {R"({"count": 0, "delay": -3})", ""},
      {R"({"count": 1000000})",
       R"(b.json: field "count": value 1000000 is more than anything can use (at most 1000))"},
      {R"({"delay": 60.5})",
       R"(b.json: field "delay": value 60.5 is more than anything can use (at most 60.0))"},
      {R"({"waves": [1, 11]})",
       R"(b.json: field "waves": value 11 is more than anything can use (at most 10))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Bursts b;
    std::string error;
    try {
      ReadFields(b, Json::parse(c.json), "b.json");
    } catch (const AssetError& e) {
      error = e.what();
    }
    // An empty error means the read went through, so one comparison serves both the accepted and
    // the refused cases.
    EXPECT_EQ(error, c.error);
  }
  // The loop above compares only errors, so the values are checked here on a fresh object. Delay
  // -3 is raised to 0 by its clamp, while the negatives in count and waves stand, since a refusal
  // limit looks only upwards.
  Bursts b;
  ReadFields(b, Json::parse(R"({"count": -7, "delay": -3, "waves": [10, -5]})"), "b.json");
  EXPECT_EQ(b.count, -7);  // no clamp: kept as written
  EXPECT_EQ(b.delay, 0.f);
  EXPECT_EQ(b.waves, (std::vector<int32_t>{10, -5}));
}

TEST(AssetFields, MissingKeysTakeTheDefaultAndUnknownKeysAreIgnored) {
  Pattern p;
  p.range = 99.f;
  p.hits = 99;
  p.radii = {7.f, 8.f};
  p.offset = Vector3(9.f);
  // A read sets every declared field, so stale values never survive a missing key.
  ReadFields(p, Json::parse(R"({"Range": 1, "unknown": {"nested": [1]}, "hits": 4})"), "p.json");
  // Keys are matched by exact case: "Range" is not "range", so it counts as unknown and the field
  // takes its default 6.5 and neither the 1 in the text nor the old 99.
  EXPECT_EQ(p.range, 6.5f);
  EXPECT_EQ(p.hits, 4);
  EXPECT_EQ(p.radii, std::vector<float>{0.5f});
  EXPECT_EQ(p.offset, Vector3(0, 0.4f, 0));
}

TEST(AssetFields, IntegersAndFloatsAreReadStrictly) {
  struct Case {
    const char* json;
    const char* error;  // "" when the value reads
  };
  // What counts is the value and not its spelling: 3.0 is whole and reads, 2.5 does not. 1e10 is
  // whole too, so it fails on the 32-bit range and not as a non-integer. 1e39 is beyond a float,
  // whose largest value is about 3.4e38, while precise is a double and takes 1e300.
  const Case cases[] = {
      {R"({"scoreTarget": 3})", ""},
      {R"({"scoreTarget": 3.0})", ""},
      {R"({"scoreTarget": -2147483648})", ""},
      {R"({"scoreTarget": 2147483647})", ""},
      {R"({"scoreTarget": 2.5})",
       R"(mode.json: field "scoreTarget": expected an integer, got 2.5)"},
      {R"({"scoreTarget": 2147483648})",
       R"(mode.json: field "scoreTarget": value 2147483648 is out of range for a 32-bit integer (-2147483648 to 2147483647))"},
      {R"({"scoreTarget": -2147483649})",
       R"(mode.json: field "scoreTarget": value -2147483649 is out of range for a 32-bit integer (-2147483648 to 2147483647))"},
      {R"({"scoreTarget": 1e10})",
       R"(mode.json: field "scoreTarget": value 10000000000.0 is out of range for a 32-bit integer (-2147483648 to 2147483647))"},
      {R"({"scoreTarget": "3"})",
       R"(mode.json: field "scoreTarget": expected an integer, got "3")"},
      {R"({"scoreTarget": true})",
       R"(mode.json: field "scoreTarget": expected an integer, got true)"},
      {R"({"scoreTarget": null})",
       R"(mode.json: field "scoreTarget": expected an integer, got null)"},
      {R"({"seed": 9223372036854775807})", ""},
      {R"({"seed": 9223372036854775808})",
       R"(mode.json: field "seed": value 9223372036854775808 is out of range for a 64-bit integer (-9223372036854775808 to 9223372036854775807))"},
      {R"({"matchDuration": 3})", ""},
      {R"({"matchDuration": 1e39})",
       R"(mode.json: field "matchDuration": value 1e+39 is out of range for a 32-bit float)"},
      {R"({"matchDuration": "3"})",
       R"(mode.json: field "matchDuration": expected a number, got "3")"},
      {R"({"precise": 1e300})", ""},
      {R"({"enabled": 1})", R"(mode.json: field "enabled": expected true or false, got 1)"},
      {R"({"displayName": 5})", R"(mode.json: field "displayName": expected a string, got 5)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModeError(c.json), c.error) << c.json;
  }
  // This number is 2^53 + 1, the first whole number a double cannot hold; through a double it
  // would come back as 9007199254740992. Seeds must therefore stay integers all the way.
  EXPECT_EQ(ReadMode(R"({"seed": 9007199254740993})").seed, 9007199254740993LL);
}

TEST(AssetFields, EnumerationsReadByNameOrDeclaredValueAndWriteByName) {
  EXPECT_EQ(ReadMode(R"({"modeKind": "SoloFFA"})").modeKind, Kind::SoloFFA);
  EXPECT_EQ(ReadMode(R"({"modeKind": 3})").modeKind, Kind::BattleRoyale);
  // Names are compared by exact case, so "soloffa" is unknown although SoloFFA exists. The message
  // lists the accepted names in declared order.
  EXPECT_EQ(ModeError(R"({"modeKind": "soloffa"})"),
            "mode.json: field \"modeKind\": unknown name \"soloffa\" (expected one of "
            "Annihilation, ReactorRush, SoloFFA, BattleRoyale)");
  EXPECT_EQ(ModeError(R"({"modeKind": 9})"),
            "mode.json: field \"modeKind\": value 9 is not one of Annihilation, ReactorRush, "
            "SoloFFA, BattleRoyale");
  EXPECT_EQ(ModeError(R"({"modeKind": [1]})"),
            "mode.json: field \"modeKind\": expected an enumeration name, got an array");

  Mode m = ReadMode(R"({"modeKind": 3})");
  // The value came in as the number 3 and goes out as a name, so a file written back no longer
  // depends on the numbering.
  EXPECT_EQ(WriteFields(m)["modeKind"], "BattleRoyale");
}

TEST(AssetFields, FlagsReadFromNamesOrBitsAndRejectUndeclaredBits) {
  struct Case {
    const char* json;
    Modes expected;
    OrderedJson written;
  };
  // The bits are 1 for Annihilation, 2 for ReactorRush and 4 for SoloFFA, so 5 is the first and
  // third and 6 the last two. Writing chooses its form by the count of names: several give an
  // array, one gives a plain string, and no bits give "None".
  const Case cases[] = {
      {R"({"supported": ["Annihilation", "SoloFFA"]})", static_cast<Modes>(5),
       OrderedJson::array({"Annihilation", "SoloFFA"})},
      {R"({"supported": 6})", static_cast<Modes>(6),
       OrderedJson::array({"ReactorRush", "SoloFFA"})},
      {R"({"supported": "ReactorRush"})", Modes::ReactorRush, "ReactorRush"},
      {R"({"supported": []})", Modes::None, "None"},
      {R"({})", Modes::Annihilation, "Annihilation"},
  };
  for (const Case& c : cases) {
    const Mode m = ReadMode(c.json);
    EXPECT_EQ(m.supported, c.expected) << c.json;
    EXPECT_EQ(WriteFields(m)["supported"], c.written) << c.json;
  }
  // The declared bits add up to 7, so 8 has none of them and is refused as a whole; no bit is
  // dropped in silence.
  EXPECT_EQ(ModeError(R"({"supported": 8})"),
            "mode.json: field \"supported\": value 8 has bits outside None, Annihilation, "
            "ReactorRush, SoloFFA");
  // Inside an array of names the index is part of the field name, so the second entry is reported
  // as supported[1].
  EXPECT_EQ(ModeError(R"({"supported": ["SoloFFA", "Hunt"]})"),
            "mode.json: field \"supported[1]\": unknown name \"Hunt\" (expected one of None, "
            "Annihilation, ReactorRush, SoloFFA)");
}

// A record holding one of every non-reference kind, to check that writing and reading back
// gives the same values.
struct Everything {
  bool flag;
  int32_t count;
  int64_t big;
  float ratio;
  double exact;
  std::string text;
  Kind kind;
  Modes modes;
  Vector2 v2;
  Vector3 v3;
  Color tint;
  Pattern pattern;
  std::optional<Pattern> maybe;
  std::vector<Kind> kinds;
  std::vector<Vector3> points;
  std::vector<Pattern> patterns;
  // std::vector<bool> packs its elements and hands out proxies where other vectors give
  // references, so it needs its own case beside the other arrays.
  std::vector<bool> switches;
  std::vector<std::string> names;

  // The order of these calls is the order of the keys in the written text, which the test below
  // compares with the field list. A new member needs a line here as well, or it is neither read
  // nor written.
  static void DescribeFields(FieldList<Everything>& f) {
    f.Bool("flag", &Everything::flag);
    f.Int("count", &Everything::count);
    f.Int64("big", &Everything::big);
    f.Float("ratio", &Everything::ratio);
    f.Double("exact", &Everything::exact);
    f.String("text", &Everything::text);
    f.Enum("kind", &Everything::kind);
    f.Flags("modes", &Everything::modes);
    f.Vector2("v2", &Everything::v2);
    f.Vector3("v3", &Everything::v3);
    f.Color("tint", &Everything::tint);
    f.Record("pattern", &Everything::pattern);
    f.OptionalRecord("maybe", &Everything::maybe);
    f.Array("kinds", &Everything::kinds);
    f.Array("points", &Everything::points);
    f.Array("patterns", &Everything::patterns);
    f.Array("switches", &Everything::switches);
    f.Array("names", &Everything::names);
  }
};

TEST(AssetFields, WritingKeepsDeclarationOrderAndReadsBackTheSameValues) {
  Everything e;
  // The plain members have no initial values, so they are filled first. This also sets what the
  // test leaves alone, such as pattern.hits, so that writing does not read indeterminate values.
  engine::assets::ApplyDefaults(e);
  e.flag = true;
  e.count = -42;
  e.big = 9007199254740993LL;
  // Widened to a double, this float prints as 0.8500000238418579. The text check further down
  // looks for 0.85, so the writer must use the shortest form that reads back to the same float.
  e.ratio = 0.85f;
  // The sum is 0.30000000000000004 and not 0.3, so a double written with too few digits would come
  // back changed.
  e.exact = 0.1 + 0.2;
  e.text = "Zürich \"quoted\"";
  e.kind = Kind::ReactorRush;
  e.modes = static_cast<Modes>(3);
  e.v2 = Vector2(0.1f, -2.f);
  e.v3 = Vector3(1.f / 3.f, 2.f, -0.f);
  e.tint = Color(0.2f, 0.4f, 0.6f, 0.8f);
  e.pattern.range = 7.75f;
  e.pattern.radii = {1.f, 2.f};
  // Holds an empty radii list, which must stay empty when read back. Were it taken for a missing
  // key, the default of one element, 0.5, would appear in its place.
  e.maybe = Pattern{1.f, 2, {}, Vector3(3.f)};
  e.kinds = {Kind::SoloFFA, Kind::Annihilation};
  e.points = {Vector3(1, 2, 3), Vector3(-1.5f)};
  e.patterns = {Pattern{0.5f, 3, {4.f}, Vector3(0)}};
  e.switches = {true, false, true};
  e.names = {"a", ""};

  const OrderedJson written = WriteFields(e);
  std::vector<std::string> keys;
  for (const auto& item : written.items()) keys.push_back(item.key());
  std::vector<std::string> declared;
  for (const auto& f : FieldsOf<Everything>().fields()) declared.push_back(f->key());
  EXPECT_EQ(keys, declared);

  const std::string text = written.dump();
  EXPECT_NE(text.find("\"ratio\":0.85,"), std::string::npos)
      << "floats are written short: " << text;
  EXPECT_NE(text.find("\"modes\":[\"Annihilation\",\"ReactorRush\"]"), std::string::npos) << text;

  Everything back;
  // Reads from the printed text and not from the tree in memory, so escaping of the quotes and the
  // printing of numbers are part of the check.
  ReadFields(back, Json::parse(text), "everything.json");
  EXPECT_EQ(back.flag, e.flag);
  EXPECT_EQ(back.count, e.count);
  EXPECT_EQ(back.big, e.big);
  EXPECT_EQ(back.ratio, e.ratio);
  EXPECT_EQ(back.exact, e.exact);
  EXPECT_EQ(back.text, e.text);
  EXPECT_EQ(back.kind, e.kind);
  EXPECT_EQ(back.modes, e.modes);
  EXPECT_EQ(back.v2, e.v2);
  EXPECT_EQ(back.v3, e.v3);
  EXPECT_EQ(back.tint, e.tint);
  EXPECT_EQ(back.pattern.radii, e.pattern.radii);
  // Stops the test before the optional is dereferenced on the next line. The size check on
  // patterns does the same for its element 0.
  ASSERT_TRUE(back.maybe.has_value());
  EXPECT_EQ(back.maybe->offset, Vector3(3.f));
  EXPECT_EQ(back.kinds, e.kinds);
  EXPECT_EQ(back.points, e.points);
  ASSERT_EQ(back.patterns.size(), 1u);
  EXPECT_EQ(back.patterns[0].hits, 3);
  EXPECT_EQ(back.switches, e.switches);
  EXPECT_EQ(back.names, e.names);
  // Compares the whole written form, which takes in members not compared one by one above, such as
  // pattern.range and the empty radii inside maybe.
  EXPECT_EQ(WriteFields(back), written);
}

TEST(AssetFields, VectorsAndColoursAcceptTheirAuthoredForms) {
  struct Case {
    const char* json;
    Color color;
    Vector2 size;
  };
  // Hex pairs are divided by 255: 80 is 128/255 and the trailing 40 is 64/255. Without a fourth
  // part alpha is 1, and upper and lower case digits read alike. In the object form a missing
  // coordinate is 0, so {"y": 3} gives (0, 3), while a missing size takes the field's default (1,
  // 1).
  const Case cases[] = {
      {R"({"color": "#FF8000", "size": [1, 2]})", Color(1.f, 128 / 255.f, 0.f, 1.f), Vector2(1, 2)},
      {R"({"color": "#ff800040", "size": {"y": 3}})", Color(1.f, 128 / 255.f, 0.f, 64 / 255.f),
       Vector2(0, 3)},
      {R"({"color": [0.1, 0.2, 0.3], "size": {"x": -1, "y": 0.5}})", Color(0.1f, 0.2f, 0.3f, 1.f),
       Vector2(-1, 0.5f)},
      {R"({"color": [0.1, 0.2, 0.3, 0.4]})", Color(0.1f, 0.2f, 0.3f, 0.4f), Vector2(1, 1)},
  };
  for (const Case& c : cases) {
    testassets::Weapon w;  // only its plain fields are read here; no reference appears
    ReadFields(w, Json::parse(c.json), "w.json");
    EXPECT_EQ(w.color, c.color) << c.json;
    EXPECT_EQ(w.size, c.size) << c.json;
  }
}

struct Duplicated {
  int32_t a;
  static void DescribeFields(FieldList<Duplicated>& f) {
    // Both lines name the same key on purpose. Two fields sharing a key could not be told apart in
    // a file, so the list must refuse the second.
    f.Int("a", &Duplicated::a);
    f.Int("a", &Duplicated::a);
  }
};

TEST(AssetFields, FaultyDeclarationsAreRefused) {
  // The error is std::logic_error and not AssetError, because the mistake lies in the program's
  // declarations and not in a file. It comes when the field list is asked for, before a file is
  // read.
  EXPECT_THROW(FieldsOf<Duplicated>(), std::logic_error);
  FieldList<Pattern> list;
  // The lower bound 5 is above the upper bound 1, so no value could satisfy both. Range itself
  // must throw, without waiting for a read.
  EXPECT_THROW(list.Int("hits", &Pattern::hits).Range(5, 1), std::logic_error);
}

}  // namespace
