#pragma once
// A record, or a list of records, as the compact JSON text its own writer gives: what the suites
// and the fuzz targets compare a reader's result with.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zentrova/model/json_writer.hpp"

namespace zentrova::test {

template <typename Record>
std::string record_json(const Record& record) {
  return model::compact_json(to_ordered_json(record));
}

template <typename Record>
std::string record_json(const std::vector<Record>& records) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& record : records) array.push_back(to_ordered_json(record));
  return model::compact_json(array);
}

}  // namespace zentrova::test
