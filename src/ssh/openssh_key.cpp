#include "src/ssh/openssh_key.hpp"

#include <sodium.h>

#include <vector>

namespace varnu::ssh {
namespace {

constexpr std::string_view kKeyType = "ssh-ed25519";
constexpr std::size_t kLineLength = 70;
// The block size the private section is padded to when it is not encrypted.
constexpr std::size_t kBlockSize = 8;

// The wire encoding of the key formats: big-endian 32-bit numbers and length-prefixed strings.
// It wipes what it held when it goes, since the private section passes through it.
class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { sodium_memzero(bytes_.data(), bytes_.size()); }

  void raw(const void* data, std::size_t size) {
    const auto* first = static_cast<const std::uint8_t*>(data);
    // Grows by hand so that no copy of a secret is left behind in a released block.
    if (bytes_.size() + size > bytes_.capacity()) {
      std::vector<std::uint8_t> bigger;
      bigger.reserve((bytes_.size() + size) * 2);
      bigger.assign(bytes_.begin(), bytes_.end());
      sodium_memzero(bytes_.data(), bytes_.size());
      bytes_.swap(bigger);
    }
    bytes_.insert(bytes_.end(), first, first + size);
  }
  void u32(std::uint32_t value) {
    const std::uint8_t big_endian[4] = {
        static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    raw(big_endian, sizeof big_endian);
  }
  void string(const void* data, std::size_t size) {
    u32(static_cast<std::uint32_t>(size));
    raw(data, size);
  }
  void string(std::string_view text) { string(text.data(), text.size()); }
  void string(const Buffer& nested) { string(nested.bytes_.data(), nested.bytes_.size()); }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

void public_blob(Buffer& out, const Ed25519KeyPair& pair) {
  out.string(kKeyType);
  out.string(pair.public_key.data(), pair.public_key.size());
}

std::string base64(const std::uint8_t* data, std::size_t size, int variant) {
  std::string text(sodium_base64_encoded_len(size, variant), '\0');
  sodium_bin2base64(text.data(), text.size(), data, size, variant);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

}  // namespace

Ed25519KeyPair::~Ed25519KeyPair() {
  sodium_memzero(secret_key.data(), secret_key.size());
}

std::expected<Ed25519KeyPair, std::string> generate_ed25519() {
  if (sodium_init() < 0) return std::unexpected("libsodium cannot be initialised");
  Ed25519KeyPair pair;
  if (crypto_sign_keypair(pair.public_key.data(), pair.secret_key.data()) != 0) {
    return std::unexpected("libsodium cannot make an Ed25519 key pair");
  }
  pair.check = randombytes_random();
  return pair;
}

std::string format_private_key(const Ed25519KeyPair& pair) {
  Buffer secret;
  secret.u32(pair.check);
  secret.u32(pair.check);
  public_blob(secret, pair);
  secret.string(pair.secret_key.data(), pair.secret_key.size());
  secret.string("");  // the key's own comment
  for (std::uint8_t pad = 1; secret.bytes().size() % kBlockSize != 0; ++pad) secret.raw(&pad, 1);

  Buffer blob;
  public_blob(blob, pair);
  Buffer file;
  constexpr std::string_view kMagic("openssh-key-v1\0", 15);
  file.raw(kMagic.data(), kMagic.size());
  file.string("none");  // cipher
  file.string("none");  // key derivation
  file.string("");      // key derivation options
  file.u32(1);          // one key
  file.string(blob);
  file.string(secret);

  std::string body =
      base64(file.bytes().data(), file.bytes().size(), sodium_base64_VARIANT_ORIGINAL);
  std::string text = "-----BEGIN OPENSSH PRIVATE KEY-----\n";
  text.reserve(text.size() + body.size() + body.size() / kLineLength + 64);
  for (std::size_t at = 0; at < body.size(); at += kLineLength) {
    text.append(body, at, kLineLength);
    text += '\n';
  }
  text += "-----END OPENSSH PRIVATE KEY-----\n";
  sodium_memzero(body.data(), body.size());
  return text;
}

std::string format_public_key(const Ed25519KeyPair& pair) {
  Buffer blob;
  public_blob(blob, pair);
  return std::string(kKeyType) + " " +
         base64(blob.bytes().data(), blob.bytes().size(), sodium_base64_VARIANT_ORIGINAL);
}

std::string fingerprint(const Ed25519KeyPair& pair) {
  Buffer blob;
  public_blob(blob, pair);
  std::uint8_t digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, blob.bytes().data(), blob.bytes().size());
  return "SHA256:" + base64(digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
}

}  // namespace varnu::ssh
