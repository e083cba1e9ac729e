#pragma once
// HTTP names (header names, charset labels) compare without regard to ASCII letter case.

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zentrova::network {

inline bool equals_ignoring_case(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace zentrova::network
