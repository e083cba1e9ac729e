#pragma once
// The secrets of one Google sign-in: a `state` that ties the browser's redirect to the consent
// page this program opened, and a PKCE verifier whose S256 challenge goes to the consent page, so
// that only this program can exchange the code the redirect brings.

#include <string>
#include <string_view>

namespace varnu::google {

// 32 bytes from the system's random source as unpadded base64url: 43 characters.
std::string random_token();

// The S256 challenge of a verifier: unpadded base64url of its SHA-256.
std::string code_challenge(std::string_view code_verifier);

}  // namespace varnu::google
