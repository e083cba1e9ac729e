#pragma once
// An application core without a window: the real plugins, router and event table, with a test
// context and a permission check that admits every plugin call of the local page.

#include <optional>
#include <string>

#include "app/application.hpp"
#include "varnu/shell/json.hpp"

namespace varnu::shell::test {

class AdmitAll : public CommandAuthority {
 public:
  std::expected<Scopes, std::string> admit(const Invocation& call) const override {
    if (call.local_page) return Scopes{};
    return std::unexpected(call.command + " not allowed by the access control list");
  }
};

inline AppContext test_context() {
  AppContext context;
  context.product_name = "Varnu";
  context.version = "1.0.0";
  context.identifier = "com.example.VarnuTest";
  context.package.name = "Varnu";
  context.package.version_text = "1.0.0";
  context.authority = std::make_shared<AdmitAll>();
  return context;
}

struct Answer {
  bool ok = false;
  Json value;
};

// Calls `command` as the local page of the window "main" and returns its answer, if any came
// synchronously.
inline std::optional<Answer> call(Application& app, const std::string& command,
                                  const Json& args = Json::object(), bool local_page = true) {
  std::optional<Answer> answer;
  Invocation invocation{
      command, args, "main", "main", local_page, {}, Reply([&answer](bool ok, const Json& value) {
        answer = Answer{ok, value};
      })};
  app.handle_call(invocation);
  return answer;
}

}  // namespace varnu::shell::test
