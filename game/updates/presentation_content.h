#pragma once
// The records of a "presentation" content file: text overrides by language and English key.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/field_list.h"

namespace brasswold::updates {

struct RemoteText {
  std::string language;
  std::string key;
  // None where the file holds null or leaves the value out; "" is a text.
  std::optional<std::string> value;

  static void DescribeFields(engine::assets::FieldList<RemoteText>& f);
};

struct PresentationContent {
  static constexpr size_t kMaxTexts = 4000;
  static constexpr size_t kMaxKeyLength = 512;     // UTF-16 units
  static constexpr size_t kMaxValueLength = 4096;  // UTF-16 units

  int32_t schemaVersion = 0;
  std::optional<std::vector<std::optional<RemoteText>>> texts;

  static void DescribeFields(engine::assets::FieldList<PresentationContent>& f);
};

}  // namespace brasswold::updates
