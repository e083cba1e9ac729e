/*
 * Passes at most one answer to the delivery callback. The first resolve or reject takes the
 * callback out of the shared State under its mutex; later ones find it empty and do nothing. A
 * Reply destroyed or assigned over while unanswered rejects.
 */
#include "varnu/shell/reply.hpp"

#include <mutex>

namespace varnu::shell {

struct Reply::State {
  std::mutex mutex;
  Delivery delivery;  // emptied by the first answer

  void answer(bool ok, Json value) {
    Delivery once;
    {
      std::lock_guard lock(mutex);
      once = std::move(delivery);
      delivery = nullptr;
    }
    // Called with the lock released, so the callback may use the same reply without a deadlock.
    if (once) once(ok, std::move(value));
  }
};

Reply::Reply(Delivery delivery) : state_(std::make_shared<State>()) {
  state_->delivery = std::move(delivery);
}

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (state_ && !answered()) state_->answer(false, "the command ended without an answer");
    state_ = std::move(other.state_);
  }
  return *this;
}

Reply::~Reply() {
  if (state_ && !answered()) state_->answer(false, "the command ended without an answer");
}

void Reply::resolve(Json value) {
  if (state_) state_->answer(true, std::move(value));
}

void Reply::reject(Json error) {
  if (state_) state_->answer(false, std::move(error));
}

bool Reply::answered() const {
  if (!state_) return true;
  std::lock_guard lock(state_->mutex);
  return !state_->delivery;
}

}  // namespace varnu::shell
