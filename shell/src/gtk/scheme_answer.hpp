#pragma once
// Answers to requests of the web context's schemes.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace varnu::shell::gtk {

// Answers with `body` of the given type, its only header.
void finish_with_bytes(WebKitURISchemeRequest* request, std::vector<std::uint8_t> body,
                       const std::string& mime_type);
// Answers with what WebKit reads from `body` (`length` bytes, or -1 until its end).
void finish_with_stream(WebKitURISchemeRequest* request, GInputStream* body, gint64 length,
                        const std::string& mime_type);
void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code,
                       const std::string& message);

}  // namespace varnu::shell::gtk
