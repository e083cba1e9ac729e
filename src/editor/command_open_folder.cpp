/*
 * Confines the path to an opened folder, lists it as JSON text and gives either step's failure the
 * same prefix.
 */
#include "src/editor/command_target.hpp"
#include "src/editor/commands.hpp"
#include "src/editor/fc.hpp"
#include "src/editor/workspace_path.hpp"
#include "varnu/log/log.hpp"

namespace varnu::editor {

std::expected<std::string, std::string> open_folder(std::string_view folder_path) {
  log::debug(kCommandTarget, "open_folder called with folder_path: {}", folder_path);
  auto folder = confine_folder(folder_path);
  // The page's own spelling goes along with the opened folder because each entry's path in the
  // listing starts with it. The descriptor is moved out, so `folder` must not be used for listing
  // again.
  auto listing = folder ? fc::list_folder(folder_path, std::move(*folder))
                        : std::expected<std::string, std::string>(std::unexpect, folder.error());
  if (!listing) {
    std::string reason = "Cannot open folder: " + listing.error();
    log::debug(kCommandTarget, "open_folder failed: {}", reason);
    return std::unexpected(std::move(reason));
  }
  log::debug(kCommandTarget, "open_folder result: {}", *listing);
  return listing;
}

}  // namespace varnu::editor
