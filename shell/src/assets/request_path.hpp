#pragma once
// How a request URL of the application origin becomes the path and the table key of a front-end
// file.

#include <string>
#include <string_view>

namespace varnu::shell::assets {

// The request's path relative to the origin, without a leading "/": query and fragment cut off,
// one trailing "/" removed, percent-decoded. The origin's root gives "index.html"; a URL of
// another origin gives "index.html" too, since nothing of it names one of our files.
std::string request_path(std::string_view url, std::string_view origin);

// The table key of a path: "/" and its components joined by "/". Both "/" and "\" separate
// components; empty and "." components are dropped, ".." stays (the table is only a map, so it
// cannot lead anywhere).
std::string asset_key(std::string_view path);

}  // namespace varnu::shell::assets
