#pragma once
// Runs one account command against the fake platform, case by case. Every case starts afresh (a
// new home whose ".account.dat" holds a prior token, a new fake, a new application), lets the fake
// answer as the case says (a scripted answer, stopped, or with its probe down), calls the command
// as the page does, and checks what the page got, what the fake received, the whole log of the
// call, and the token in the store when the page got its answer and in the file after exit.

#include <optional>
#include <string>
#include <vector>

#include "varnu/shell/json.hpp"
#include "zentrova/fake_platform/fake_platform.hpp"

namespace varnu::account::test {

using shell::Json;

inline const std::string kPriorToken = "prior-token";

// The log lines every call through the probe starts with, and the messages of the codes the
// commands build themselves.
inline const std::string kProbing =
    "[zentrova_network::network][DEBUG] Checking internet connection";
inline const std::string kOnline =
    "[zentrova_network::network][DEBUG] Internet connection check successful: 200 OK";
inline const std::string kUnauthorizedMessage =
    "[zentrova_model::error_codes][DEBUG] Language code: None, Unauthorized access.";
inline const std::string kNetworkMessage =
    "[zentrova_model::error_codes][DEBUG] Language code: None, Network error. Please check your "
    "internet connection and try again.";
inline const std::string kParseMessage =
    "[zentrova_model::error_codes][DEBUG] Language code: None, Parse error.";
inline const std::string kUnauthorized = R"({"error_code":100,"message":"Unauthorized access."})";

// The request pipeline's own lines.
inline const std::string kOffline =
    "[zentrova_network::network][DEBUG] Internet connection check successful: 404 Not Found";
inline const std::string kNoInternet =
    "[zentrova_network::network][ERROR] No internet connection available";
inline const std::string kProbeRefused =
    "[zentrova_network::network][ERROR] Internet connection check failed: Couldn't connect to "
    "server…";
inline const std::string kNotARecord =
    "[zentrova_network::network][ERROR] Failed to parse response: …";
inline const std::string kNotAnErrorBody =
    "[zentrova_network::network][ERROR] Failed to parse error response: …";
inline const std::string kBodyCut =
    "[zentrova_network::network][ERROR] Failed to get response body: …";
inline std::string failed_status(int status) {
  return "[zentrova_network::network][ERROR] Failed to get response: " + std::to_string(status);
}

inline zentrova::fake::Answer json(int status, std::string body) {
  return {status, {{"Content-Type", "application/json"}}, std::move(body), false};
}

enum class Fake {
  Answers,     // the case's answer is scripted for the command's request
  Stopped,     // the port refuses connections
  ProbeDown,   // the probe answers 404, so the machine reads as offline
  NeverAsked,  // up, but the request must never leave the program
};

struct Case {
  std::string what{};
  Fake fake = Fake::Answers;
  zentrova::fake::Answer answer{};
  std::optional<Json> args{};                              // in place of the table's arguments
  std::optional<std::string> sent_body{};                  // in place of the table's request body
  std::optional<std::vector<std::string>> sent_headers{};  // in place of the table's headers
  bool ok = false;
  std::string page{};  // compact JSON of the resolved value or of the rejection
  std::optional<std::string> token_after = kPriorToken;  // none: the key is gone
  // The call's log lines, "[target][LEVEL] message"; a line ending in "…" matches every line
  // that starts with the text before it.
  std::vector<std::string> log{};
};

// What the command must send when it sends anything.
struct Sent {
  std::string method{};
  std::string path{};
  std::vector<std::string> headers{};  // besides Host and Content-Length, in order
  std::string body{};
  std::vector<zentrova::fake::Field> query{};  // decoded, besides the client identification
  std::vector<std::string> raw_query_holds{};  // texts the query holds as sent (its encoding)
};

struct Table {
  std::string command{};
  Json args{};
  Sent sent{};
  bool probes = true;                  // the command asks the probe before its request
  std::vector<std::string> secrets{};  // texts that must never reach the log
};

// The failures a command behind the probe tells as {100, "Unauthorized access."}: each of
// `unreadable` as a 200 body that is not its record, no network, and the platform down.
std::vector<Case> unauthorized_failures(const std::vector<std::string>& unreadable);

inline std::vector<Case> joined(std::vector<Case> cases, std::vector<Case> more) {
  for (auto& c : more) cases.push_back(std::move(c));
  return cases;
}

void run(const Table& table, const std::vector<Case>& cases);

}  // namespace varnu::account::test
