#pragma once
// The answer channel of one page call. It is answered exactly once, from any thread: the first
// resolve or reject wins and later ones are ignored; a Reply destroyed unanswered rejects, so a
// handler that fails or throws never leaves the page's promise hanging or resolved with nothing.

#include <functional>
#include <memory>

#include "varnu/shell/json.hpp"

namespace varnu::shell {

class Reply {
 public:
  // Receives (ok, value) once. The desktop bridge's delivery hops to the main thread itself.
  using Delivery = std::function<void(bool ok, Json value)>;

  Reply() = default;
  explicit Reply(Delivery delivery);
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&&) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void resolve(Json value);
  void reject(Json error);
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace varnu::shell
