#include "game/updates/update_configuration.h"

namespace brasswold::updates {

void UpdateConfiguration::DescribeFields(engine::assets::FieldList<UpdateConfiguration>& f) {
  f.Bool("betaEnabled", &UpdateConfiguration::betaEnabled, false);
  f.String("origin", &UpdateConfiguration::origin);
  f.String("channel", &UpdateConfiguration::channel, "beta");
  f.Int("nativeVersionCode", &UpdateConfiguration::nativeVersionCode, 5);
  f.String("nativeVersionName", &UpdateConfiguration::nativeVersionName, "1.0.1");
}

}  // namespace brasswold::updates
