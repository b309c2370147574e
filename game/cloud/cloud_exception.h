#pragma once
// The one failure type of the account client: an upper-case machine code ("SESSION_EXPIRED")
// that is both the code and the message. User-level operations never let it escape; they keep
// the code as the account's last error.

#include <exception>
#include <stdexcept>
#include <string>

namespace brasswold::cloud {

class CloudException : public std::runtime_error {
 public:
  explicit CloudException(std::string code);
  const std::string& Code() const { return code_; }
  // The code of a CloudException; empty for any other failure and for none.
  static std::string CodeOf(std::exception_ptr failure);

 private:
  std::string code_;
};

}  // namespace brasswold::cloud
