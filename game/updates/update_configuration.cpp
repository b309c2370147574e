/*
 * Maps each configuration field to its key in the asset. The defaults given here repeat the member
 * initialisers in the header, so a change to one, such as version code 5, belongs in both places.
 */
#include "game/updates/update_configuration.h"

namespace brasswold::updates {

void UpdateConfiguration::DescribeFields(engine::assets::FieldList<UpdateConfiguration>& f) {
  f.Bool("betaEnabled", &UpdateConfiguration::betaEnabled, false);
  f.String("origin", &UpdateConfiguration::origin);
  f.String("channel", &UpdateConfiguration::channel, "beta");
  f.Int("nativeVersionCode", &UpdateConfiguration::nativeVersionCode, 5);
  f.String("nativeVersionName", &UpdateConfiguration::nativeVersionName, "1.0.1");
  f.Ref("bootView", &UpdateConfiguration::bootView);
  f.String("storeHost", &UpdateConfiguration::storeHost);
  f.String("packageCertificateSha256", &UpdateConfiguration::packageCertificateSha256);
}

}  // namespace brasswold::updates
