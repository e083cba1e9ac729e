#pragma once
#include <nlohmann/json.hpp>

namespace varnu::shell {
using Json = nlohmann::json;
}
