#pragma once
// The engine's plain socket under every network transport (git://, HTTP, HTTPS through the TLS
// layer, SSH through libssh2): it connects within the connect limit and puts its socket under
// the thread's transfer watch.

namespace varnu::git {

// Makes the engine use it; once, from engine_init().
void register_socket_stream();

}  // namespace varnu::git
