/*
 * Builds the Request that an HttpClient sends and gives access to the Response it returns. The
 * setters return *this so that calls can be chained, and header names are compared without regard
 * to case on both types. A bad header value does not interrupt the chain; it is remembered in
 * build_error_.
 */
#include <algorithm>

#include "case_insensitive.hpp"
#include "zentrova/model/json_writer.hpp"
#include "zentrova/network/http.hpp"

namespace zentrova::network {

std::string_view method_name(Method method) {
  switch (method) {
    case Method::Get:
      return "GET";
    case Method::Post:
      return "POST";
    case Method::Put:
      return "PUT";
    case Method::Delete:
      return "DELETE";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "GET";
}

bool is_valid_header_value(std::string_view value) {
  return std::ranges::all_of(value, [](char c) {
    // Bytes from 128 up are allowed, so UTF-8 passes, while control characters such as CR and LF,
    // which would end the header line, are refused.
    auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 32 && byte != 127);
  });
}

Request::Request(Method method, std::string url) : method_(method), url_(std::move(url)) {}

Request& Request::header(std::string name, std::string value) {
  // Keeps the first failure only. The check must come before the push_back, which moves name and
  // value away.
  if (!build_error_ && !is_valid_header_value(value)) {
    build_error_ = "failed to parse header value of " + name;
  }
  headers_.push_back(Header{std::move(name), std::move(value)});
  return *this;
}

Request& Request::json_body(const nlohmann::ordered_json& body) {
  body_ = model::compact_json(body);
  // A Content-Type set earlier wins. header() itself appends without looking for duplicates.
  if (!has_header("Content-Type")) headers_.push_back(Header{"Content-Type", "application/json"});
  return *this;
}

Request& Request::raw_body(std::string body) {
  body_ = std::move(body);
  return *this;
}

bool Request::has_header(std::string_view name) const {
  return std::ranges::any_of(
      headers_, [name](const Header& header) { return equals_ignoring_case(header.name, name); });
}

const std::string* Response::find_header(std::string_view name) const {
  // With duplicate names the first one is returned.
  auto found = std::ranges::find_if(
      headers, [name](const Header& header) { return equals_ignoring_case(header.name, name); });
  return found == headers.end() ? nullptr : &found->value;
}

std::expected<std::string, ClientError> Response::bytes() const {
  if (body_error) return std::unexpected(*body_error);
  return body;
}

}  // namespace zentrova::network
