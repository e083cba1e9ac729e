#pragma once
// An Ed25519 key pair in the texts OpenSSH reads: the unencrypted "openssh-key-v1" private key
// file, the one-line public key and its SHA-256 fingerprint.

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace varnu::ssh {

struct Ed25519KeyPair {
  std::array<std::uint8_t, 32> public_key{};
  std::array<std::uint8_t, 64> secret_key{};  // the seed followed by the public key
  std::uint32_t check = 0;                    // the private section's check number, twice
  ~Ed25519KeyPair();                          // wipes the secret
};

// A new pair from the system's cryptographic random source; the error is libsodium's failure.
std::expected<Ed25519KeyPair, std::string> generate_ed25519();

// "-----BEGIN OPENSSH PRIVATE KEY-----", the base64 body in lines of 70 characters, the end
// line; every line ends with one line feed. Cipher and KDF "none", an empty key comment.
std::string format_private_key(const Ed25519KeyPair& pair);

// "ssh-ed25519 " and the base64 of the public key blob, without a comment.
std::string format_public_key(const Ed25519KeyPair& pair);

// "SHA256:" and the unpadded base64 of the SHA-256 of the public key blob.
std::string fingerprint(const Ed25519KeyPair& pair);

}  // namespace varnu::ssh
