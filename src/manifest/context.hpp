#pragma once
// The built-in application context: name, version, identifier, the one window, the security
// settings, the package information, the default window icon, the command authority and the
// embedded front-end files, all constants of the executable.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "varnu/shell/context.hpp"

namespace varnu::manifest {

inline constexpr std::string_view kAuthors = "Zentrova <developers@zentrova.com>";
inline constexpr std::string_view kDescription =
    "Varnu is a mobile-first, AI-powered, resource-aware git client and more.";
inline constexpr std::string_view kShortName = "varnu";
inline constexpr std::string_view kDevUrl = "http://localhost:1420/";
inline constexpr std::string_view kFrontendDist = "../dist";

// "MAJOR.MINOR.PATCH[-pre][+build]"; none when the text is not a version.
std::optional<shell::SemanticVersion> parse_version(std::string_view text);

// 32 x 32 RGBA pixels, top row first: a grey gradient from near white to near black with the
// product's wordmark on a dark band.
std::span<const std::uint8_t> default_window_icon_pixels();

// Built once, on the context-creation thread; throws only when memory runs out.
shell::AppContext build_app_context();

}  // namespace varnu::manifest
