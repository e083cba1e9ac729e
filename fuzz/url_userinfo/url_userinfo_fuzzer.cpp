// Any bytes as a repository address a user pasted and a text that may quote it (a git error, a
// log line). The masked address of one without a query is the address without one piece after
// the scheme, the user-info; once the user-info is taken out of a text, none of it is left there;
// an address written user:secret@host loses exactly its user-info; and one whose query is
// ?key=secret shows its query as ?key=***, in the address and in a text that quotes it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/git/url_text.hpp"

namespace {

using varnu::git::url_without_userinfo;
using varnu::git::without_userinfo_of;

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// The user-info `url_without_userinfo` took out of `url`.
std::string taken_userinfo(std::string_view url) {
  const std::string masked = url_without_userinfo(url);
  check(masked.size() <= url.size(), "the masked address grew");
  const std::size_t scheme = url.find("://");
  const std::size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t taken = url.size() - masked.size();
  check(masked.substr(0, start) == url.substr(0, start) &&
            masked.substr(start) == url.substr(start + taken),
        "the masked address is not the address with one piece taken out after the scheme");
  const std::string userinfo(url.substr(start, taken));
  check(userinfo.empty() || userinfo.back() == '@', "the piece taken out is no user-info");
  return userinfo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string url = input.ConsumeRandomLengthString();
  const std::string secret = input.ConsumeRandomLengthString();
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::string userinfo =
      url.find('?') == std::string::npos ? taken_userinfo(url) : std::string();
  if (!userinfo.empty()) {
    check(without_userinfo_of(url, text).find(userinfo) == std::string::npos,
          "the user-info is left in the text");
    check(without_userinfo_of(url, url).find(userinfo) == std::string::npos,
          "the user-info is left in the address itself");
  }

  // https://user:secret@host/path, the secret anything, the host and path without an '@' or a
  // query, whose values are masked too (below).
  const std::string rest = url.substr(0, url.find_first_of("@?"));
  const std::string pasted = "https://git:" + secret + "@" + rest;
  check(url_without_userinfo(pasted) == "https://" + rest, "a password is shown");

  // https://host/path?key=secret, the host and path without '?', '#' or '@', the secret
  // without '&' or '#', and without '@', after which a ':' before it reads as a password's.
  const std::string address = url.substr(0, url.find_first_of("?#@"));
  const std::string value = secret.substr(0, secret.find_first_of("&#@"));
  if (!value.empty()) {
    const std::string with_token = "https://" + address + "?key=" + value;
    const std::string shown = "https://" + address + "?key=***";
    check(url_without_userinfo(with_token) == shown, "a query value is shown");
    check(without_userinfo_of(with_token, "at " + with_token) == "at " + shown,
          "a query value is left in the text");
  }
  return 0;
}
