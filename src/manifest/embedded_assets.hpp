#pragma once

#include <memory>

#include "src/manifest/asset_table.hpp"
#include "varnu/shell/context.hpp"

namespace varnu::manifest {

// The front end of this build, as the shell reads it.
std::shared_ptr<const shell::AssetProvider> make_embedded_assets();

// The same over another table; `table` must outlive the provider.
std::shared_ptr<const shell::AssetProvider> make_embedded_assets(const AssetTable& table);

}  // namespace varnu::manifest
