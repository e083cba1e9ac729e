#pragma once
// The secret a posted call carries. WebKit ends the program when the body of a request made from
// a Blob or a form with files is asked for, and nothing the request shows tells such a body from
// a text. So the program reads a posted body only when the request carries this secret, which the
// bridge's own script alone holds and sends only with a text it made itself.

#include <string>
#include <string_view>

namespace varnu::shell::bridge {

// The request header that carries the secret.
inline constexpr std::string_view kCallTokenHeader = "Varnu-Call-Token";

// 32 hex digits from libsodium's random source, made once for each run of the program.
std::string new_call_token();
// Whether `offered` is `token`, in a time that does not tell how much of it matched.
bool is_call_token(std::string_view offered, std::string_view token);

}  // namespace varnu::shell::bridge
