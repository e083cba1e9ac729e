#include "src/account/commands.hpp"
#include "src/account/unauthorized.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {

std::expected<AccountStatus, ErrorResponse> command_check_email_oauth(Environment env,
                                                                      const std::string& email) {
  // The address builder encodes the address once; it reaches the platform unchanged.
  return or_unauthorized(
      zentrova::networking::account_status(env, zentrova::network::default_credentials(), email));
}

}  // namespace varnu::account
