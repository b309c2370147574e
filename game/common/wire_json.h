#pragma once
// Plain records as JSON text, the way the backend and the profile store exchange them: keys are
// the field names in declaration order, every field present; reading matches keys by name,
// ignores unknown keys and leaves a missing field at its creation default. A text field the
// other side sent as null reads as empty, and an empty one is written as "".

#include <string>
#include <string_view>

#include "engine/assets/field_list.h"

namespace brasswold::common {

// The codec of text fields that may arrive as null.
struct NullableText {
  static void Read(const engine::assets::Json& j, std::string& out,
                   engine::assets::ReadContext& ctx);
  static engine::assets::OrderedJson Write(const std::string& v) { return v; }
};

template <class T>
engine::assets::Field<T, std::string, NullableText>& TextField(engine::assets::FieldList<T>& f,
                                                               std::string key,
                                                               std::string T::*member,
                                                               std::string def = {}) {
  return f.template Add<std::string, NullableText>(std::move(key), member, std::move(def));
}

template <engine::assets::DescribedRecord R>
std::string ToJsonText(const R& record) {
  return engine::assets::WriteFields(record).dump();
}

// Throws engine::assets::AssetError when the text is not JSON or does not fit the record;
// `source` names the text in that message.
template <engine::assets::DescribedRecord R>
R FromJsonText(std::string_view text, const std::string& source) {
  engine::assets::Json j = engine::assets::Json::parse(text, nullptr, false);
  engine::assets::ReadContext ctx(source);
  if (j.is_discarded()) ctx.Fail("not JSON");
  R record = engine::assets::FreshValue<R>();
  engine::assets::ReadFields(record, j, ctx);
  return record;
}

// A deep copy by writing and reading back, as copies handed out of the profile are made.
template <engine::assets::DescribedRecord R>
R CopyThroughJson(const R& record) {
  R copy = engine::assets::FreshValue<R>();
  engine::assets::ReadContext ctx("copy");
  engine::assets::ReadFields(copy, engine::assets::Json::parse(ToJsonText(record)), ctx);
  return copy;
}

}  // namespace brasswold::common
