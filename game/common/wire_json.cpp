/*
 * Reads a JSON null as empty text, clearing what the field held, and leaves other values to the
 * string codec.
 */
#include "game/common/wire_json.h"

namespace brasswold::common {

void NullableText::Read(const engine::assets::Json& j, std::string& out,
                        engine::assets::ReadContext& ctx) {
  if (j.is_null()) {
    out.clear();
    return;
  }
  engine::assets::Codec<std::string>::Read(j, out, ctx);
}

}  // namespace brasswold::common
