/*
 * Asks read_local_file for asset URLs against a throwaway folder tree and checks which files it
 * hands back. SetUp lays the tree out anew for each test: images and plain files under data_, keys
 * and store files that must stay private, and symlinks that lead both ways. The tests turn a path
 * into the URL with asset_url, or spell the URL by hand where the escaping itself is under test,
 * and pass it on with the data folder. The result holds either a body with its MIME type or an
 * error text.
 */
#include "origin/local_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "varnu/test/huge_file.hpp"
#include "varnu/test/temp_dir.hpp"

namespace varnu::shell::origin {
namespace {

namespace fs = std::filesystem;

// What convertFileSrc makes of a path: encodeURIComponent leaves A-Z a-z 0-9 - _ . ! ~ * ' ( ).
std::string asset_url(const std::string& path) {
  static constexpr std::string_view kKeep = "-_.!~*'()";
  std::string url = "asset://localhost/";
  // Works on bytes, so a multi-byte UTF-8 character becomes one escape per byte. The unsigned type
  // matters because std::isalnum is undefined for negative values.
  for (unsigned char c : path) {
    if (std::isalnum(c) || kKeep.find(static_cast<char>(c)) != std::string_view::npos) {
      url.push_back(static_cast<char>(c));
    } else {
      // Room for the percent sign, two hex digits and the closing NUL: a space, byte 0x20, becomes
      // "%20", and a slash becomes "%2F".
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

class LocalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data_ / "repo" / "img");
    fs::create_directories(data_ / ".ssh");
    fs::create_directories(outside_ / "secret");
    write(data_ / "repo" / "img" / "logo.png", "\x89PNG\r\n\x1a\nrest");
    // Has no extension, so image/jpeg can come only from the leading bytes.
    write(data_ / "repo" / "img" / "photo", "\xff\xd8\xff\xe0jpeg");
    write(data_ / "repo" / "notes.dat", "nested store-like file");
    write(data_ / "repo" / "a b#c?.svg", "<svg/>");
    write(data_ / ".ssh" / "id_ed25519", "PRIVATE KEY");
    write(data_ / ".account.dat", "{\"access_token\":\"t\"}");
    // The stores in another letter case, and what a save may leave beside them.
    write(data_ / ".Account.DAT", "{\"access_token\":\"t\"}");
    write(data_ / ".setting.dat.tmp-Ab12Cd", "{\"access_token\":\"t\"}");
    write(data_ / ".varnu-0123456789abcdef.tmp", "{\"access_token\":\"t\"}");
    write(outside_ / "secret" / "passwd", "root");
    // link-out leaves the data folder, link-key stays inside it but ends at a private key, and
    // link-in.png ends at an ordinary image. Only the last may be served, so the target decides,
    // not the place of the link.
    fs::create_symlink(outside_ / "secret" / "passwd", data_ / "repo" / "link-out");
    fs::create_symlink(data_ / ".ssh" / "id_ed25519", data_ / "repo" / "link-key");
    fs::create_symlink(data_ / "repo" / "img" / "logo.png", data_ / "repo" / "link-in.png");
    fs::create_directories(data_ / "repo" / "dir.png");
    test::make_file_larger_than_memory(data_ / "repo" / "huge.png");
  }

  static void write(const fs::path& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk when
    // write returns. Binary mode keeps the "\r\n" of the PNG header as it is.
    std::ofstream(file, std::ios::binary) << text;
  }

  // Must stay the first member, because the initialisers of data_ and outside_ use it.
  test::TempDir root_;
  fs::path data_ = root_ / "data" / "com.example.App";
  fs::path outside_ = root_ / "outside";
};

TEST_F(LocalFileTest, ServesFilesOfTheDataFolderWithTheirImageType) {
  struct Case {
    fs::path file;
    std::string body;
    std::string type;
  };
  for (const Case& c : {
           Case{data_ / "repo" / "img" / "logo.png", "\x89PNG\r\n\x1a\nrest", "image/png"},
           Case{data_ / "repo" / "img" / "photo", "\xff\xd8\xff\xe0jpeg", "image/jpeg"},
           Case{data_ / "repo" / "a b#c?.svg", "<svg/>", "image/svg+xml"},
           Case{data_ / "repo" / "notes.dat", "nested store-like file", "application/octet-stream"},
           Case{data_ / "repo" / "link-in.png", "\x89PNG\r\n\x1a\nrest", "image/png"},
       }) {
    auto file = read_local_file(asset_url(c.file.string()), data_);
    ASSERT_TRUE(file.has_value()) << c.file << ": " << file.error();
    EXPECT_EQ(std::string(file->body.begin(), file->body.end()), c.body);
    EXPECT_EQ(file->mime_type, c.type);
  }
}

TEST_F(LocalFileTest, RefusesEverythingOutsideOrSecret) {
  const std::string data = data_.string();
  // The element type is spelled out because the list mixes std::string with plain literals. In the
  // "%2e%2e" entry, two steps up from data/com.example.App reach the root that holds "outside";
  // "%ZZ" and "%2" are broken escapes; "%00" would end the name at logo.png for a C file call.
  for (const std::string& url : std::initializer_list<std::string>{
           asset_url((outside_ / "secret" / "passwd").string()),
           asset_url(data + "/../outside/secret/passwd"),
           "asset://localhost/" + data + "/%2e%2e/%2e%2e/outside/secret/passwd",
           asset_url(data + "/repo/link-out"),
           asset_url(data + "/repo/link-key"),
           asset_url(data + "/.ssh/id_ed25519"),
           asset_url(data + "/repo/../.ssh/id_ed25519"),
           asset_url(data + "/.account.dat"),
           asset_url(data + "/.Account.DAT"),
           asset_url(data + "/.setting.dat.tmp-Ab12Cd"),
           asset_url(data + "/.varnu-0123456789abcdef.tmp"),
           asset_url(data + "/repo/../.Account.DAT"),
           asset_url(data),
           asset_url(data + "/repo/dir.png"),
           asset_url(data + "/repo/huge.png"),
           asset_url(data + "/repo/missing.png"),
           asset_url("repo/img/logo.png"),
           "asset://localhost/%2Fetc%2Fpasswd",
           "asset://localhost/%ZZ",
           "asset://localhost/%2",
           "asset://localhost/" + data + "/repo/img/logo.png%00.txt",
           "file://" + data + "/repo/img/logo.png",
       }) {
    EXPECT_FALSE(read_local_file(url, data_).has_value()) << url;
  }
}

TEST_F(LocalFileTest, IgnoresTheQueryAndFragment) {
  // The suffix is added after the escaping, so "?" and "#" keep their meaning as URL separators.
  // In "a b#c?.svg" they are escaped and belong to the file name.
  auto file =
      read_local_file(asset_url((data_ / "repo" / "img" / "logo.png").string()) + "?v=1#x", data_);
  ASSERT_TRUE(file.has_value()) << file.error();
  EXPECT_EQ(file->mime_type, "image/png");
}

TEST_F(LocalFileTest, NothingIsServedWhileTheDataFolderDoesNotExist) {
  // The requested file does exist, so the refusal cannot come from a missing file.
  auto file = read_local_file(asset_url((outside_ / "secret" / "passwd").string()),
                              root_ / "data" / "missing");
  ASSERT_FALSE(file.has_value());
}

}  // namespace
}  // namespace varnu::shell::origin
