/*
 * Binds the members of the two presentation records to their field names, so the asset code can
 * fill them.
 */
#include "game/updates/presentation_content.h"

#include "game/common/wire_json.h"

namespace brasswold::updates {

void RemoteText::DescribeFields(engine::assets::FieldList<RemoteText>& f) {
  common::TextField(f, "language", &RemoteText::language);
  common::TextField(f, "key", &RemoteText::key);
  // The none default keeps a missing value apart from an empty text.
  f.Add("value", &RemoteText::value, std::nullopt);
}

void PresentationContent::DescribeFields(engine::assets::FieldList<PresentationContent>& f) {
  f.Int("schemaVersion", &PresentationContent::schemaVersion);
  f.Add("texts", &PresentationContent::texts, std::nullopt);
}

}  // namespace brasswold::updates
