#pragma once
// The platform's account requests. Each builds its request with the headers the platform expects,
// in the order it expects them, and runs it through the sign-in or the generic pipeline; the
// access token travels exactly as the page passed it.

#include <expected>
#include <string>
#include <string_view>

#include "zentrova/model/account.hpp"
#include "zentrova/model/authorization.hpp"
#include "zentrova/model/empty.hpp"
#include "zentrova/model/error_codes.hpp"
#include "zentrova/network/environment.hpp"
#include "zentrova/network/http.hpp"
#include "zentrova/network/network.hpp"

namespace zentrova::networking {

// The address as a form value: letters, digits and "*-._" stay, a blank becomes "+", every other
// byte "%XX".
std::string form_encode(std::string_view text);

// Request builders, apart from sending so that the exact requests can be checked.
network::Request sign_in_request(network::Environment environment,
                                 const network::ClientCredentials& credentials,
                                 const model::LoginParams& params);
network::Request account_status_request(network::Environment environment,
                                        const network::ClientCredentials& credentials,
                                        std::string_view email);
network::Request sign_up_request(network::Environment environment,
                                 const network::ClientCredentials& credentials,
                                 const model::SignupParams& params);
network::Request me_request(network::Environment environment,
                            const network::ClientCredentials& credentials,
                            std::string access_token);
network::Request remove_account_request(network::Environment environment,
                                        const network::ClientCredentials& credentials,
                                        std::string access_token);
network::Request resend_confirmation_request(network::Environment environment,
                                             const network::ClientCredentials& credentials,
                                             std::string_view email);
network::Request resend_reset_password_instructions_request(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string_view email);
network::Request reset_password_request(network::Environment environment,
                                        const network::ClientCredentials& credentials,
                                        const model::ResetPasswordParams& params);
network::Request sign_out_request(network::Environment environment,
                                  const network::ClientCredentials& credentials,
                                  std::string access_token);

// POST v1/users/sign_in through the sign-in pipeline (no probe).
std::expected<network::AccountStatus, model::ErrorResponse> sign_in(
    network::Environment environment, const network::ClientCredentials& credentials,
    const model::LoginParams& params);
// GET v1/account_status?email= through the sign-in pipeline (no probe). The address is encoded
// once, by the URL builder.
std::expected<network::AccountStatus, model::ErrorResponse> account_status(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string_view email);
// POST v1/users.
std::expected<model::SignupResult, model::ErrorResponse> sign_up(
    network::Environment environment, const network::ClientCredentials& credentials,
    const model::SignupParams& params);
// GET v1/me.
std::expected<model::User, model::ErrorResponse> current_user(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token);
// DELETE v1/users; the success body must be null.
std::expected<model::Empty, model::ErrorResponse> remove_account(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token);
// POST v1/resend_confirmation and v1/resend_reset_password_instructions with the form body email=.
std::expected<model::ZrvAuthorization, model::ErrorResponse> resend_confirmation(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string_view email);
std::expected<model::ZrvAuthorization, model::ErrorResponse> resend_reset_password_instructions(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string_view email);
// PUT v1/users/password.
std::expected<model::ResetPasswordResponse, model::ErrorResponse> reset_password(
    network::Environment environment, const network::ClientCredentials& credentials,
    const model::ResetPasswordParams& params);
// DELETE v1/users/sign_out, sent on its own road: no probe, and the answer's body is never read.
// Exactly 200 signs out; a request that cannot be sent is Unknown, any other status Unauthorized.
std::expected<void, model::ErrorResponse> sign_out(network::Environment environment,
                                                   const network::ClientCredentials& credentials,
                                                   std::string access_token);

}  // namespace zentrova::networking
