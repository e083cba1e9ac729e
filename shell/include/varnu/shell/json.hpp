#pragma once
#include <nlohmann/json.hpp>

namespace varnu::shell {
// Objects keep their keys in insertion order: records reach the page with their fields in
// declaration order.
using Json = nlohmann::ordered_json;
}  // namespace varnu::shell
