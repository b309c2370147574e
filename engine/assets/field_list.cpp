/*
 * Reads JSON into C++ values for the basic field kinds and writes floats, vectors and colours
 * back. The Codec readers lean on shared helpers for integers, numbers and groups of floats, and
 * each reader either fills its output or throws. ReadContext follows a read down through nested
 * values: a Scope adds a key or index to the field path and takes it off again, so Fail can say
 * where the problem is.
 */
#include "engine/assets/field_list.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine::assets {

// The name is what follows the last slash: "heroes/bear" gives "bear", "bear" stays whole, and a
// path ending in a slash gives an empty name.
void DataAsset::SetPath(std::string path) {
  path_ = std::move(path);
  const size_t slash = path_.rfind('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void ReadContext::Fail(std::string_view problem) const {
  std::string message = file_ + ": ";
  if (!field_.empty()) message += "field \"" + field_ + "\": ";
  message += problem;
  throw AssetError(message);
}

// The length is saved before anything is added, and the destructor cuts the path back to it:
// "attackPattern" (13) grows to "attackPattern.range" and returns to 13. Scopes on one context
// must therefore end in reverse order, as nested locals do.
ReadContext::Scope::Scope(ReadContext& ctx, std::string_view key)
    : ctx_(ctx), length_(ctx.field_.size()) {
  if (!ctx_.field_.empty()) ctx_.field_ += '.';
  ctx_.field_ += key;
}

ReadContext::Scope::Scope(ReadContext& ctx, size_t index) : ctx_(ctx), length_(ctx.field_.size()) {
  ctx_.field_ += '[' + std::to_string(index) + ']';
}

// Objects and arrays are named by kind alone, so a large value cannot flood a message; other
// values are cut to 60 bytes.
std::string DescribeJson(const Json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  std::string text = value.dump();
  constexpr size_t kLimit = 60;
  if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
  return text;
}

namespace detail {

int64_t ReadInteger(const Json& j, int64_t min, int64_t max, std::string_view kind,
                    const ReadContext& ctx) {
  auto outOfRange = [&](const std::string& shown) {
    ctx.Fail("value " + shown + " is out of range for " + std::string(kind) + " (" +
             std::to_string(min) + " to " + std::to_string(max) + ")");
  };
  // Comes first because is_number_integer is true for unsigned values too, and get<int64_t> would
  // wrap those of 2^63 and up. min goes untested here, as the callers pass one of zero or less.
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(max)) outOfRange(std::to_string(v));
    return static_cast<int64_t>(v);
  }
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < min || v > max) outOfRange(std::to_string(v));
    return v;
  }
  if (j.is_number_float()) {
    // 3.0 is an integer written by a tool that knows only doubles; 2.5 is not.
    const double d = j.get<double>();
    if (std::trunc(d) != d) ctx.Fail("expected an integer, got " + DescribeJson(j));
    // INT64_MAX becomes 2^63 as a double, so 9223372036854775808.0 would pass the test against
    // max; the last comparison stops it before the cast to int64_t, which cannot hold it. Infinity
    // ends here as well, while NaN already failed the trunc test.
    if (d < static_cast<double>(min) || d > static_cast<double>(max) ||
        d >= 9223372036854775808.0) {
      outOfRange(DescribeJson(j));
    }
    return static_cast<int64_t>(d);
  }
  ctx.Fail("expected an integer, got " + DescribeJson(j));
}

double ReadNumber(const Json& j, double limit, std::string_view kind, const ReadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number, got " + DescribeJson(j));
  const double d = j.get<double>();
  // Written as a negated <= so that NaN, which compares false with everything, is refused too.
  if (!(std::fabs(d) <= limit)) {
    ctx.Fail("value " + DescribeJson(j) + " is out of range for " + std::string(kind));
  }
  return d;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += names[i];
  }
  return out;
}

}  // namespace detail

namespace {

// The range is tested while the value is still a double, since one like 1e39 would be lost once
// cast to float.
float ReadFloat(const Json& j, const ReadContext& ctx) {
  return static_cast<float>(
      detail::ReadNumber(j, std::numeric_limits<float>::max(), "a 32-bit float", ctx));
}

// Reads [a, b, ...] of exactly `count` floats or {"x": .., ...} with keys among `keys`.
template <size_t N>
void ReadFloats(const Json& j, float (&out)[N], const char* const (&keys)[N], const char* expected,
                ReadContext& ctx) {
  if (j.is_array()) {
    if (j.size() != N) {
      ctx.Fail(std::string("expected ") + expected + ", got an array of " +
               std::to_string(j.size()));
    }
    for (size_t i = 0; i < N; ++i) {
      ReadContext::Scope scope(ctx, i);
      out[i] = ReadFloat(j[i], ctx);
    }
    return;
  }
  if (j.is_object()) {
    // Components left out of an object count as 0: {"y": 2} reads as [0, 2].
    for (size_t i = 0; i < N; ++i) out[i] = 0.0f;
    for (const auto& [key, value] : j.items()) {
      size_t i = 0;
      while (i < N && key != keys[i]) ++i;
      // Opened before the test below so the error names the stray key as well, such as "offset.w".
      ReadContext::Scope scope(ctx, key);
      if (i == N) ctx.Fail("unknown component");
      out[i] = ReadFloat(value, ctx);
    }
    return;
  }
  ctx.Fail(std::string("expected ") + expected + ", got " + DescribeJson(j));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void Codec<bool>::Read(const Json& j, bool& out, ReadContext& ctx) {
  if (!j.is_boolean()) ctx.Fail("expected true or false, got " + DescribeJson(j));
  out = j.get<bool>();
}

void Codec<int32_t>::Read(const Json& j, int32_t& out, ReadContext& ctx) {
  out = static_cast<int32_t>(detail::ReadInteger(j, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max(),
                                                 "a 32-bit integer", ctx));
}

void Codec<int64_t>::Read(const Json& j, int64_t& out, ReadContext& ctx) {
  out = detail::ReadInteger(j, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max(), "a 64-bit integer", ctx);
}

void Codec<float>::Read(const Json& j, float& out, ReadContext& ctx) {
  out = ReadFloat(j, ctx);
}

// Prints the float in its shortest form, reads that text as a double and returns it if it narrows
// back to v, so the JSON shows the short digits. NaN never equals itself and takes the plain
// widening at the end.
OrderedJson Codec<float>::Write(float v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), v);
  if (ec == std::errc()) {
    double shortest = 0.0;
    auto parsed = std::from_chars(buffer, end, shortest);
    if (parsed.ec == std::errc() && static_cast<float>(shortest) == v) return shortest;
  }
  return static_cast<double>(v);
}

void Codec<double>::Read(const Json& j, double& out, ReadContext& ctx) {
  out = detail::ReadNumber(j, std::numeric_limits<double>::max(), "a 64-bit float", ctx);
}

void Codec<std::string>::Read(const Json& j, std::string& out, ReadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected a string, got " + DescribeJson(j));
  out = j.get<std::string>();
}

void Codec<Vector2>::Read(const Json& j, Vector2& out, ReadContext& ctx) {
  static const char* const kKeys[2] = {"x", "y"};
  float v[2];
  ReadFloats(j, v, kKeys, "a 2D vector [x, y]", ctx);
  out = Vector2(v[0], v[1]);
}

OrderedJson Codec<Vector2>::Write(const Vector2& v) {
  return OrderedJson::array({Codec<float>::Write(v.x), Codec<float>::Write(v.y)});
}

void Codec<Vector3>::Read(const Json& j, Vector3& out, ReadContext& ctx) {
  static const char* const kKeys[3] = {"x", "y", "z"};
  float v[3];
  ReadFloats(j, v, kKeys, "a 3D vector [x, y, z]", ctx);
  out = Vector3(v[0], v[1], v[2]);
}

OrderedJson Codec<Vector3>::Write(const Vector3& v) {
  return OrderedJson::array(
      {Codec<float>::Write(v.x), Codec<float>::Write(v.y), Codec<float>::Write(v.z)});
}

void Codec<Color>::Read(const Json& j, Color& out, ReadContext& ctx) {
  constexpr const char* kExpected = "a colour [r, g, b, a] or \"#RRGGBB[AA]\"";
  if (j.is_string()) {
    const std::string& text = j.get_ref<const std::string&>();
    // Both lengths are odd, so after the '#' the digits pair up and text[i + 1] below stays in
    // range.
    const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 1; shapeOk && i < text.size(); i += 2) {
      const int hi = HexDigit(text[i]);
      const int lo = HexDigit(text[i + 1]);
      if (hi < 0 || lo < 0) ctx.Fail(std::string("expected ") + kExpected + ", got " + j.dump());
      // i runs 1, 3, 5, 7, so i / 2 picks channels 0 to 3. In "#FF8000" the 80 is 8 * 16 + 0 =
      // 128, or about 0.502, and alpha keeps its 1.
      channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (!shapeOk) ctx.Fail(std::string("expected ") + kExpected + ", got " + j.dump());
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < j.size(); ++i) {
      ReadContext::Scope scope(ctx, i);
      channels[i] = ReadFloat(j[i], ctx);
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return;
  }
  if (j.is_array()) {
    ctx.Fail(std::string("expected ") + kExpected + ", got an array of " +
             std::to_string(j.size()));
  }
  ctx.Fail(std::string("expected ") + kExpected + ", got " + DescribeJson(j));
}

// A colour read from "#FF0000" also goes out as four numbers; the hex form is not kept.
OrderedJson Codec<Color>::Write(const Color& v) {
  return OrderedJson::array({Codec<float>::Write(v.r), Codec<float>::Write(v.g),
                             Codec<float>::Write(v.b), Codec<float>::Write(v.a)});
}

}  // namespace engine::assets
