#pragma once
// Turns a request of the web view for the application origin into a response from the embedded
// front-end files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varnu/shell/context.hpp"

namespace varnu::shell {

struct AssetResponse {
  std::vector<std::uint8_t> body;
  std::string mime_type;
};

// `origin` is the application origin with its trailing "/" (e.g. "varnu://localhost/"). Missing
// files fall back to the entry page; none only when the entry page itself cannot be produced.
std::optional<AssetResponse> serve_asset(const AssetProvider& assets, std::string_view url,
                                         std::string_view origin);

}  // namespace varnu::shell
