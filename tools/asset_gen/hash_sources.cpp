/*
 * Cuts the inline script and style text out of an HTML page and forms the quoted SHA-256 sources
 * that a Content-Security-Policy lists. inline_blocks moves one position through the page,
 * skipping comments, and relies on read_open_tag to find where an opening tag really ends. The
 * views it returns point into the caller's `html`, which must outlive them.
 */
#include "hash_sources.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include <sodium.h>

namespace varnu::asset_gen {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
  // tolower is undefined for negative values, which UTF-8 bytes can be as plain char.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, lower, lower);
}

bool istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

std::size_t ifind(std::string_view text, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (istarts_with(text.substr(i), needle)) return i;
  }
  return std::string_view::npos;
}

// Whether `tag` (starting at "<") opens an element called `name`.
bool opens(std::string_view tag, std::string_view name) {
  if (!istarts_with(tag.substr(1), name)) return false;
  if (tag.size() == name.size() + 1) return true;
  const char next = tag[name.size() + 1];
  // The name has to end here, so `<scripts>` does not count as a script.
  return is_space(next) || next == '>' || next == '/';
}

struct OpenTag {
  std::size_t end;  // just past the closing ">"
  bool has_src;
};

// Reads the attributes of the tag whose name ends at `i`; quoted values may hold ">".
OpenTag read_open_tag(std::string_view html, std::size_t i) {
  bool has_src = false;
  while (i < html.size()) {
    while (i < html.size() && (is_space(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size() || html[i] == '>') break;
    const std::size_t name_start = i;
    while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' &&
           html[i] != '/') {
      ++i;
    }
    // The whole name is compared, so `data-src` does not count.
    if (iequals(html.substr(name_start, i - name_start), "src")) has_src = true;
    while (i < html.size() && is_space(html[i])) ++i;
    // An attribute without a value, such as `async`; the next pass reads the next name.
    if (i >= html.size() || html[i] != '=') continue;
    ++i;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
      const std::size_t close = html.find(html[i], i + 1);
      // An unclosed quote swallows the rest of the page.
      i = close == std::string_view::npos ? html.size() : close + 1;
    } else {
      while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
    }
  }
  // In `<script async>` the loop stops at index 13, so `end` is 14. The limit matters when the
  // page stops inside the tag.
  return {std::min(i + 1, html.size()), has_src};
}

}  // namespace

std::string sha256_source(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
  // The length includes the terminating zero, which lets the array be read as a C string below.
  std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, kVariant)> base64{};
  sodium_bin2base64(base64.data(), base64.size(), digest.data(), digest.size(), kVariant);
  return "'sha256-" + std::string(base64.data()) + "'";
}

std::vector<std::string_view> inline_blocks(std::string_view html) {
  struct Element {
    std::string_view name;
    std::string_view close;
    bool src_replaces_text;  // a script with a src attribute runs that file, not its own text
  };
  // The closing forms leave out ">" so that `</script >` matches too.
  constexpr std::array kElements{Element{"script", "</script", true},
                                 Element{"style", "</style", false}};
  std::vector<std::string_view> blocks;
  std::size_t pos = 0;
  while ((pos = html.find('<', pos)) != std::string_view::npos) {
    const std::string_view rest = html.substr(pos);
    if (rest.starts_with("<!--")) {
      const std::size_t end = html.find("-->", pos + 4);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    const auto element =
        std::ranges::find_if(kElements, [&](const Element& e) { return opens(rest, e.name); });
    if (element == kElements.end()) {
      ++pos;
      continue;
    }
    const OpenTag tag = read_open_tag(html, pos + 1 + element->name.size());
    // Without a closing tag ifind gives npos, and the block then runs to the end of the page.
    const std::size_t close = std::min(ifind(html, element->close, tag.end), html.size());
    if (!(element->src_replaces_text && tag.has_src)) {
      // The text stays untrimmed because browsers hash it exactly as written.
      // `<script>a()</script>` gives the characters from 8 up to 11, `a()`.
      blocks.push_back(html.substr(tag.end, close - tag.end));
    }
    // Continuing at the closing tag means that a `<style>` inside a script's text is not taken for
    // an element.
    pos = close;
  }
  return blocks;
}

}  // namespace varnu::asset_gen
