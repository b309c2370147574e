#pragma once
// Field lists: each data asset (and each plain record inside one) declares its fields once, in
// declaration order, with a default and an optional clamp:
//
//   struct GameModeDefinition : engine::assets::DataAsset {
//     static constexpr std::string_view kAssetType = "GameModeDefinition";
//     float matchDuration;
//     int32_t teamSize;
//     static void DescribeFields(engine::assets::FieldList<GameModeDefinition>& f) {
//       f.Float("matchDuration", &GameModeDefinition::matchDuration, 180.f).AtLeast(1.f);
//       f.Int("teamSize", &GameModeDefinition::teamSize, 3).AtLeast(1);
//     }
//   };
//
// The same list sets the defaults, reads JSON (unknown keys ignored, missing keys take the
// default, then the clamps apply) and writes JSON with the keys in declaration order.
//
// Types that refer to each other (a hero and its loadout) define DescribeFields out of line,
// after both types are complete.
//
// Reading is strict: a field of the wrong JSON type, an integer field given 2.5 or a value out
// of its range, or an unknown enumeration name raises an AssetError naming the file, the field
// and the problem.

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/color.h"
#include "engine/assets/data_asset.h"
#include "engine/assets/enum_names.h"
#include "engine/math/types.h"

namespace engine::assets {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

template <class T>
class FieldList;

// A struct with `static void DescribeFields(FieldList<R>&)`: a data asset or a plain record.
template <class R>
concept DescribedRecord = requires(FieldList<R>& f) {
  R::DescribeFields(f);
};

// Where a read is: the file and the dotted field path ("attackPattern.range", "heroes[2]").
class ReadContext {
 public:
  explicit ReadContext(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }

  // Throws AssetError: `<file>: field "<field>": <problem>` (without the field part at the top).
  [[noreturn]] void Fail(std::string_view problem) const;

  class Scope {
   public:
    Scope(ReadContext& ctx, std::string_view key);
    Scope(ReadContext& ctx, size_t index);
    ~Scope() { ctx_.field_.resize(length_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& ctx_;
    size_t length_;
  };

 private:
  std::string file_;
  std::string field_;
};

// A short rendering of a JSON value for error messages.
std::string DescribeJson(const Json& value);

// Called for every reference an asset holds; used to find reference cycles on unload.
using RefVisitor = std::function<void(const std::shared_ptr<const void>&)>;

// The reference hooks; defined in resources.h (included at the end of this header).
template <class U>
std::shared_ptr<U> ResolveReference(const std::string& path, ReadContext& ctx);
template <class U>
void EnsureAssetTypeRegistered();
template <DescribedRecord R>
const FieldList<R>& FieldsOf();

namespace detail {
int64_t ReadInteger(const Json& j, int64_t min, int64_t max, std::string_view kind,
                    const ReadContext& ctx);
double ReadNumber(const Json& j, double limit, std::string_view kind, const ReadContext& ctx);
// The resource path under which an object is loaded, or "" when it is not.
std::string PathOfLoaded(const std::shared_ptr<const void>& object);
std::string JoinNames(const std::vector<std::string>& names);
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Codecs: how one C++ value type reads from and writes to JSON.

template <class V>
struct Codec;  // not defined: the type is not a supported field kind

template <>
struct Codec<bool> {
  static void Read(const Json& j, bool& out, ReadContext& ctx);
  static OrderedJson Write(bool v) { return v; }
};
template <>
struct Codec<int32_t> {
  static void Read(const Json& j, int32_t& out, ReadContext& ctx);
  static OrderedJson Write(int32_t v) { return v; }
};
template <>
struct Codec<int64_t> {
  static void Read(const Json& j, int64_t& out, ReadContext& ctx);
  static OrderedJson Write(int64_t v) { return v; }
};
template <>
struct Codec<float> {
  static void Read(const Json& j, float& out, ReadContext& ctx);
  // The shortest decimal that reads back as the same float ("0.85", not 0.8500000238418579).
  static OrderedJson Write(float v);
};
template <>
struct Codec<double> {
  static void Read(const Json& j, double& out, ReadContext& ctx);
  static OrderedJson Write(double v) { return v; }
};
template <>
struct Codec<std::string> {
  static void Read(const Json& j, std::string& out, ReadContext& ctx);
  static OrderedJson Write(const std::string& v) { return v; }
};
// [x, y] or {"x": .., "y": ..}; written as an array.
template <>
struct Codec<Vector2> {
  static void Read(const Json& j, Vector2& out, ReadContext& ctx);
  static OrderedJson Write(const Vector2& v);
};
template <>
struct Codec<Vector3> {
  static void Read(const Json& j, Vector3& out, ReadContext& ctx);
  static OrderedJson Write(const Vector3& v);
};
// [r, g, b, a], [r, g, b] (opaque) or "#RRGGBB" / "#RRGGBBAA"; written as [r, g, b, a].
template <>
struct Codec<Color> {
  static void Read(const Json& j, Color& out, ReadContext& ctx);
  static OrderedJson Write(const Color& v);
};

namespace detail {
template <class E>
std::vector<std::string> NamesOf() {
  std::vector<std::string> names;
  for (const auto& entry : EnumNamesOf<E>()) names.push_back(entry.first);
  return names;
}
template <class E>
int64_t RawOf(E v) {
  return static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(v));
}
template <class E>
int64_t ReadEnumInteger(const Json& j, ReadContext& ctx) {
  using U = std::underlying_type_t<E>;
  constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<U>::min());
  constexpr int64_t hi = sizeof(U) < sizeof(int64_t) || std::is_signed_v<U>
                             ? static_cast<int64_t>(std::numeric_limits<U>::max())
                             : std::numeric_limits<int64_t>::max();
  return ReadInteger(j, lo, hi, "an enumeration value", ctx);
}
template <class E>
E EnumByName(const std::string& name, ReadContext& ctx) {
  for (const auto& [n, v] : EnumNamesOf<E>()) {
    if (n == name) return v;
  }
  ctx.Fail("unknown name \"" + name + "\" (expected one of " + JoinNames(NamesOf<E>()) + ")");
}
}  // namespace detail

// An enumeration: by name ("SoloFFA") or by a declared integer value; written by name.
template <DescribedEnum E>
struct Codec<E> {
  static void Read(const Json& j, E& out, ReadContext& ctx) {
    if (j.is_string()) {
      out = detail::EnumByName<E>(j.get<std::string>(), ctx);
      return;
    }
    if (!j.is_number()) ctx.Fail("expected an enumeration name, got " + DescribeJson(j));
    const int64_t raw = detail::ReadEnumInteger<E>(j, ctx);
    for (const auto& entry : EnumNamesOf<E>()) {
      if (detail::RawOf(entry.second) == raw) {
        out = entry.second;
        return;
      }
    }
    ctx.Fail("value " + std::to_string(raw) + " is not one of " +
             detail::JoinNames(detail::NamesOf<E>()));
  }
  static OrderedJson Write(E v) {
    for (const auto& [n, value] : EnumNamesOf<E>()) {
      if (value == v) return n;
    }
    return detail::RawOf(v);  // a value set in code that has no name
  }
};

// A bit-flag enumeration: an integer made of declared bits, one name, or an array of names
// (or integers); written as one name when a declared value matches, else an array of names.
template <DescribedEnum E>
struct FlagsCodec {
  static void Read(const Json& j, E& out, ReadContext& ctx) {
    if (j.is_array()) {
      int64_t bits = 0;
      for (size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope scope(ctx, i);
        bits |= ReadOne(j[i], ctx);
      }
      out = static_cast<E>(bits);
      return;
    }
    out = static_cast<E>(ReadOne(j, ctx));
  }
  static OrderedJson Write(E v) {
    const int64_t bits = detail::RawOf(v);
    for (const auto& [n, value] : EnumNamesOf<E>()) {
      if (detail::RawOf(value) == bits) return n;
    }
    OrderedJson names = OrderedJson::array();
    int64_t covered = 0;
    for (const auto& [n, value] : EnumNamesOf<E>()) {
      const int64_t flag = detail::RawOf(value);
      if (flag != 0 && (bits & flag) == flag && (covered & flag) != flag) {
        names.push_back(n);
        covered |= flag;
      }
    }
    if (covered != bits) return bits;
    return names;
  }

 private:
  static int64_t ReadOne(const Json& j, ReadContext& ctx) {
    if (j.is_string()) return detail::RawOf(detail::EnumByName<E>(j.get<std::string>(), ctx));
    if (!j.is_number()) ctx.Fail("expected flag names or an integer, got " + DescribeJson(j));
    const int64_t raw = detail::ReadEnumInteger<E>(j, ctx);
    int64_t declared = 0;
    for (const auto& entry : EnumNamesOf<E>()) declared |= detail::RawOf(entry.second);
    if ((raw & ~declared) != 0) {
      ctx.Fail("value " + std::to_string(raw) + " has bits outside " +
               detail::JoinNames(detail::NamesOf<E>()));
    }
    return raw;
  }
};

// A fresh value of a kind: value-initialised, with a record's field defaults applied.
template <class V>
V FreshValue() {
  V v{};
  if constexpr (DescribedRecord<V>) FieldsOf<V>().SetDefaults(v);
  return v;
}

// A plain record (not a data asset) nested inline.
template <DescribedRecord R>
requires(!std::is_base_of_v<DataAsset, R>) struct Codec<R> {
  static void Read(const Json& j, R& out, ReadContext& ctx) { FieldsOf<R>().Read(out, j, ctx); }
  static OrderedJson Write(const R& v) { return FieldsOf<R>().Write(v); }
};

// An array of any kind; null reads as empty.
template <class V>
struct Codec<std::vector<V>> {
  static void Read(const Json& j, std::vector<V>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_array()) ctx.Fail("expected an array, got " + DescribeJson(j));
    std::vector<V> items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ReadContext::Scope scope(ctx, i);
      V item = FreshValue<V>();
      Codec<V>::Read(j[i], item, ctx);
      items.push_back(std::move(item));
    }
    out = std::move(items);
  }
  static OrderedJson Write(const std::vector<V>& v) {
    OrderedJson items = OrderedJson::array();
    for (const auto& item : v) items.push_back(Codec<V>::Write(item));
    return items;
  }
};

// An optional value (an optional nested record, typically); null reads as none.
template <class V>
struct Codec<std::optional<V>> {
  static void Read(const Json& j, std::optional<V>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    V value = FreshValue<V>();
    Codec<V>::Read(j, value, ctx);
    out = std::move(value);
  }
  static OrderedJson Write(const std::optional<V>& v) {
    return v ? Codec<V>::Write(*v) : OrderedJson(nullptr);
  }
};

// A reference to another resource by path: a data asset, or any kind with a registered loader.
// Null or "" is none. A path that names no resource is an error (unlike Resources::Load).
template <class U>
struct Codec<std::shared_ptr<U>> {
  static void Read(const Json& j, std::shared_ptr<U>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail("expected a resource path or null, got " + DescribeJson(j));
    const auto& path = j.get_ref<const std::string&>();
    out = path.empty() ? nullptr : ResolveReference<U>(path, ctx);
  }
  // An object that was not loaded from the resources has no path and is written as null.
  static OrderedJson Write(const std::shared_ptr<U>& v) {
    if (!v) return nullptr;
    if constexpr (std::is_base_of_v<DataAsset, U>) {
      if (!v->path().empty()) return v->path();
    }
    std::string path = detail::PathOfLoaded(v);
    if (path.empty()) return nullptr;
    return path;
  }
};

// ---------------------------------------------------------------------------------------------
// References inside values, for cycle breaking on unload.

namespace detail {
template <class V>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};
template <class V>
struct IsVector : std::false_type {};
template <class U>
struct IsVector<std::vector<U>> : std::true_type {};
template <class V>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class V>
void VisitRefs(const V& v, const RefVisitor& visit) {
  if constexpr (IsSharedPtr<V>::value) {
    if (v) visit(v);
  } else if constexpr (IsVector<V>::value) {
    if constexpr (!std::is_same_v<V, std::vector<bool>>) {
      for (const auto& item : v) VisitRefs(item, visit);
    }
  } else if constexpr (IsOptional<V>::value) {
    if (v) VisitRefs(*v, visit);
  } else if constexpr (DescribedRecord<V> && !std::is_base_of_v<DataAsset, V>) {
    FieldsOf<V>().VisitRefs(v, visit);
  }
}

template <class V>
void ClearRefs(V& v) {
  if constexpr (IsSharedPtr<V>::value) {
    v.reset();
  } else if constexpr (IsVector<V>::value) {
    if constexpr (!std::is_same_v<V, std::vector<bool>>) {
      for (auto& item : v) ClearRefs(item);
    }
  } else if constexpr (IsOptional<V>::value) {
    if (v) ClearRefs(*v);
  } else if constexpr (DescribedRecord<V> && !std::is_base_of_v<DataAsset, V>) {
    FieldsOf<V>().ClearRefs(v);
  }
}

// The numeric type a clamp of this kind compares with (NoBound when it has none).
struct NoBound {};
template <class V>
struct BoundOf {
  using type = NoBound;
};
template <class V>
requires(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) struct BoundOf<V> {
  using type = V;
};
template <class V>
requires(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) struct BoundOf<std::vector<V>> {
  using type = V;
};
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Fields

template <class T>
class FieldBase {
 public:
  explicit FieldBase(std::string key) : key_(std::move(key)) {}
  virtual ~FieldBase() = default;
  const std::string& key() const { return key_; }

  virtual void SetDefault(T& owner) const = 0;
  virtual void Read(T& owner, const Json& value, ReadContext& ctx) const = 0;
  virtual OrderedJson Write(const T& owner) const = 0;
  virtual void VisitRefs(const T& owner, const RefVisitor& visit) const = 0;
  virtual void ClearRefs(T& owner) const = 0;

 private:
  std::string key_;
};

template <class T, class V, class C = Codec<V>>
class Field final : public FieldBase<T> {
 public:
  using Bound = typename detail::BoundOf<V>::type;
  static constexpr bool kClampable = !std::is_same_v<Bound, detail::NoBound>;

  Field(std::string key, V T::*member, V def)
      : FieldBase<T>(std::move(key)), member_(member), default_(std::move(def)) {}

  // Raises smaller values to min (for arrays of numbers: every element).
  Field& AtLeast(Bound min) requires kClampable {
    min_ = min;
    return *this;
  }
  // Lowers greater values to max.
  Field& AtMost(Bound max) requires kClampable {
    max_ = max;
    return *this;
  }
  Field& Range(Bound min, Bound max) requires kClampable {
    if (max < min) throw std::logic_error("field \"" + this->key() + "\": empty clamp range");
    min_ = min;
    max_ = max;
    return *this;
  }
  // An authored value above `limit` makes the file malformed (an AssetError naming the field)
  // instead of being lowered: for a value that must stand as written below the limit, yet past
  // which nothing that uses it could run.
  Field& RefuseAbove(Bound limit) requires kClampable {
    refuseAbove_ = limit;
    return *this;
  }

  const V& defaultValue() const { return default_; }

  void SetDefault(T& owner) const override {
    owner.*member_ = default_;
    Clamp(owner.*member_);
  }
  void Read(T& owner, const Json& value, ReadContext& ctx) const override {
    C::Read(value, owner.*member_, ctx);
    Refuse(owner.*member_, ctx);
    Clamp(owner.*member_);
  }
  OrderedJson Write(const T& owner) const override { return C::Write(owner.*member_); }
  void VisitRefs(const T& owner, const RefVisitor& visit) const override {
    detail::VisitRefs(owner.*member_, visit);
  }
  void ClearRefs(T& owner) const override { detail::ClearRefs(owner.*member_); }

 private:
  void Clamp(V& v) const {
    if constexpr (kClampable) {
      if constexpr (std::is_arithmetic_v<V>) {
        ClampOne(v);
      } else {
        for (auto& item : v) ClampOne(item);
      }
    }
  }
  void ClampOne(Bound& v) const {
    if constexpr (kClampable) {
      if (min_ && v < *min_) v = *min_;
      if (max_ && v > *max_) v = *max_;
    }
  }
  void Refuse(const V& v, const ReadContext& ctx) const {
    if constexpr (kClampable) {
      if (!refuseAbove_) return;
      if constexpr (std::is_arithmetic_v<V>) {
        RefuseOne(v, ctx);
      } else {
        for (const auto& item : v) RefuseOne(item, ctx);
      }
    }
  }
  void RefuseOne(const Bound& v, const ReadContext& ctx) const {
    if constexpr (kClampable) {
      if (v <= *refuseAbove_) return;
      ctx.Fail("value " + Codec<Bound>::Write(v).dump() +
               " is more than anything can use (at most " +
               Codec<Bound>::Write(*refuseAbove_).dump() + ")");
    }
  }

  V T::*member_;
  V default_;
  std::optional<Bound> min_;
  std::optional<Bound> max_;
  std::optional<Bound> refuseAbove_;
};

template <class T>
class FieldList {
 public:
  FieldList() = default;
  FieldList(const FieldList&) = delete;
  FieldList& operator=(const FieldList&) = delete;

  Field<T, bool>& Bool(std::string key, bool T::*m, bool def = false) {
    return Add(std::move(key), m, def);
  }
  Field<T, int32_t>& Int(std::string key, int32_t T::*m, int32_t def = 0) {
    return Add(std::move(key), m, def);
  }
  Field<T, int64_t>& Int64(std::string key, int64_t T::*m, int64_t def = 0) {
    return Add(std::move(key), m, def);
  }
  Field<T, float>& Float(std::string key, float T::*m, float def = 0.0f) {
    return Add(std::move(key), m, def);
  }
  Field<T, double>& Double(std::string key, double T::*m, double def = 0.0) {
    return Add(std::move(key), m, def);
  }
  Field<T, std::string>& String(std::string key, std::string T::*m, std::string def = {}) {
    return Add(std::move(key), m, std::move(def));
  }
  template <DescribedEnum E>
  Field<T, E>& Enum(std::string key, E T::*m, std::type_identity_t<E> def = E{}) {
    return Add(std::move(key), m, def);
  }
  template <DescribedEnum E>
  Field<T, E, FlagsCodec<E>>& Flags(std::string key, E T::*m, std::type_identity_t<E> def = E{}) {
    return Add<E, FlagsCodec<E>>(std::move(key), m, def);
  }
  Field<T, engine::Vector2>& Vector2(std::string key, engine::Vector2 T::*m,
                                     engine::Vector2 def = engine::Vector2(0.0f)) {
    return Add(std::move(key), m, def);
  }
  Field<T, engine::Vector3>& Vector3(std::string key, engine::Vector3 T::*m,
                                     engine::Vector3 def = engine::Vector3(0.0f)) {
    return Add(std::move(key), m, def);
  }
  Field<T, engine::assets::Color>& Color(std::string key, engine::assets::Color T::*m,
                                         engine::assets::Color def = {}) {
    return Add(std::move(key), m, def);
  }
  // A nested plain record; its default is the record's own field defaults.
  template <DescribedRecord R>
  Field<T, R>& Record(std::string key, R T::*m) {
    return Add(std::move(key), m, FreshValue<R>());
  }
  // A nested record that may be absent (null); none by default.
  template <DescribedRecord R>
  Field<T, std::optional<R>>& OptionalRecord(std::string key, std::optional<R> T::*m) {
    return Add(std::move(key), m, std::optional<R>());
  }
  // A reference to another resource by path; none by default.
  template <class U>
  Field<T, std::shared_ptr<U>>& Ref(std::string key, std::shared_ptr<U> T::*m) {
    EnsureAssetTypeRegistered<U>();
    return Add(std::move(key), m, std::shared_ptr<U>());
  }
  // An array of any kind above (numbers, enums, vectors, records, references, ...).
  template <class V>
  Field<T, std::vector<V>>& Array(std::string key, std::vector<V> T::*m, std::vector<V> def = {}) {
    if constexpr (detail::IsSharedPtr<V>::value) {
      EnsureAssetTypeRegistered<typename V::element_type>();
    }
    return Add(std::move(key), m, std::move(def));
  }

  // Any supported kind, with an explicit codec when the default one does not fit.
  template <class V, class C = Codec<V>>
  Field<T, V, C>& Add(std::string key, V T::*m, std::type_identity_t<V> def) {
    for (const auto& f : fields_) {
      if (f->key() == key) throw std::logic_error("field \"" + key + "\" is declared twice");
    }
    auto field = std::make_unique<Field<T, V, C>>(std::move(key), m, std::move(def));
    Field<T, V, C>& ref = *field;
    fields_.push_back(std::move(field));
    return ref;
  }

  const std::vector<std::unique_ptr<FieldBase<T>>>& fields() const { return fields_; }

  void SetDefaults(T& owner) const {
    for (const auto& f : fields_) f->SetDefault(owner);
  }
  void Read(T& owner, const Json& j, ReadContext& ctx) const {
    if (!j.is_object()) ctx.Fail("expected an object, got " + DescribeJson(j));
    for (const auto& f : fields_) {
      auto it = j.find(f->key());
      if (it == j.end()) {
        f->SetDefault(owner);
      } else {
        ReadContext::Scope scope(ctx, f->key());
        f->Read(owner, *it, ctx);
      }
    }
  }
  OrderedJson Write(const T& owner) const {
    OrderedJson out = OrderedJson::object();
    for (const auto& f : fields_) out[f->key()] = f->Write(owner);
    return out;
  }
  void VisitRefs(const T& owner, const RefVisitor& visit) const {
    for (const auto& f : fields_) f->VisitRefs(owner, visit);
  }
  void ClearRefs(T& owner) const {
    for (const auto& f : fields_) f->ClearRefs(owner);
  }

 private:
  std::vector<std::unique_ptr<FieldBase<T>>> fields_;
};

// The field list of a record or asset type, built once from its DescribeFields.
template <DescribedRecord R>
const FieldList<R>& FieldsOf() {
  // Never destroyed: assets may be read or written during static destruction.
  static const FieldList<R>* list = [] {
    auto built = std::make_unique<FieldList<R>>();
    R::DescribeFields(*built);  // a faulty declaration throws, and the next call tries again
    return built.release();
  }();
  return *list;
}

template <DescribedRecord R>
void ApplyDefaults(R& record) {
  FieldsOf<R>().SetDefaults(record);
}
template <DescribedRecord R>
void ReadFields(R& record, const Json& j, ReadContext& ctx) {
  FieldsOf<R>().Read(record, j, ctx);
}
// `file` names the source in error messages.
template <DescribedRecord R>
void ReadFields(R& record, const Json& j, const std::string& file) {
  ReadContext ctx(file);
  FieldsOf<R>().Read(record, j, ctx);
}
template <DescribedRecord R>
OrderedJson WriteFields(const R& record) {
  return FieldsOf<R>().Write(record);
}

}  // namespace engine::assets

// The reference hooks above resolve through the resource registry.
#include "engine/assets/resources.h"
