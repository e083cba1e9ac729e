// Decoding a response body to text by the charset its Content-Type names.

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "case_insensitive.hpp"
#include "varnu/text/utf8.hpp"
#include "zentrova/network/http.hpp"

namespace zentrova::network {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// The charset parameter of a media type such as text/html; charset="ISO-8859-1".
std::string charset_of(std::string_view content_type) {
  std::size_t start = content_type.find(';');
  while (start != std::string_view::npos) {
    std::size_t end = content_type.find(';', start + 1);
    std::string_view parameter = trim(content_type.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
    std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos &&
        equals_ignoring_case(trim(parameter.substr(0, equals)), "charset")) {
      std::string_view value = trim(parameter.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    start = end;
  }
  return {};
}

bool is_utf8_label(std::string_view label) {
  return label.empty() || equals_ignoring_case(label, "utf-8") ||
         equals_ignoring_case(label, "utf8") || equals_ignoring_case(label, "unicode-1-1-utf-8");
}

// Web content labels its Windows-1252 text as Latin-1 or ASCII; decode it as what it is.
std::string iconv_name(std::string_view label) {
  for (std::string_view latin :
       {"iso-8859-1", "iso8859-1", "latin1", "l1", "us-ascii", "ascii", "cp819"}) {
    if (equals_ignoring_case(label, latin)) return "WINDOWS-1252";
  }
  return std::string(label);
}

// Converts with iconv, writing a replacement character for every byte that does not decode.
std::optional<std::string> convert_lossy(std::string_view bytes, const std::string& charset) {
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open reports failure as (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::string input(bytes);
  char* in = input.data();
  std::size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    std::size_t result = iconv(converter, &in, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: one byte that does not decode, or a sequence cut off at the end.
      out += kReplacement;
      ++in;
      --in_left;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(converter);
  return out;
}

}  // namespace

std::expected<std::string, ClientError> Response::text() const {
  if (body_error) return std::unexpected(*body_error);
  // A byte order mark names the encoding whatever the header says, and is not part of the text.
  std::string_view bytes = body;
  if (bytes.starts_with("\xEF\xBB\xBF")) return varnu::text::utf8_lossy(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE"))
    return convert_lossy(bytes.substr(2), "UTF-16LE").value_or(std::string());
  if (bytes.starts_with("\xFE\xFF"))
    return convert_lossy(bytes.substr(2), "UTF-16BE").value_or(std::string());
  const std::string* content_type = find_header("Content-Type");
  std::string charset = content_type ? charset_of(*content_type) : std::string();
  if (is_utf8_label(charset)) return varnu::text::utf8_lossy(body);
  // A charset nobody knows is read as UTF-8.
  return convert_lossy(body, iconv_name(charset)).value_or(varnu::text::utf8_lossy(body));
}

}  // namespace zentrova::network
