#include "src/_git/replace_folder.hpp"

#include <system_error>

namespace varnu::platform_git {

namespace fs = std::filesystem;

std::expected<Replacement, std::string> replace_folder(const fs::path& staged,
                                                       const fs::path& destination) {
  std::error_code ec;
  const auto before = fs::symlink_status(destination, ec);
  if (before.type() == fs::file_type::not_found) {
    fs::rename(staged, destination, ec);
    if (ec) return std::unexpected(ec.message());
    return Replacement{};
  }
  const fs::path aside = staged.native() + ".old";
  fs::rename(destination, aside, ec);
  if (ec) return std::unexpected(ec.message());
  fs::rename(staged, destination, ec);
  if (ec) {
    std::error_code ignored;
    fs::rename(aside, destination, ignored);
    return std::unexpected(ec.message());
  }
  // remove_all takes a link away as a link.
  fs::remove_all(aside, ec);
  if (ec) return Replacement{true, ec.message()};
  return Replacement{true, std::nullopt};
}

}  // namespace varnu::platform_git
