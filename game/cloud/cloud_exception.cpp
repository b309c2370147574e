#include "game/cloud/cloud_exception.h"

#include <utility>

namespace brasswold::cloud {

CloudException::CloudException(std::string code)
    : std::runtime_error(code), code_(std::move(code)) {}

}  // namespace brasswold::cloud
