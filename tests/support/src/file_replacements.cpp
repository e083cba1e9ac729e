/*
 * Counts renames onto one name in a folder with an inotify watch set up by the constructor, so
 * earlier replacements are not seen. wait_for and seen both add to the same running total through
 * read_events.
 */
#include "varnu/test/file_replacements.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

namespace varnu::test {

FileReplacements::FileReplacements(const std::filesystem::path& folder, std::string name)
    : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), name_(std::move(name)) {
  if (fd_ < 0) throw std::runtime_error("no inotify");
  // Only a rename into place is reported; writing to the file where it stands is not.
  if (::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0) {
    ::close(fd_);
    throw std::runtime_error("cannot watch " + folder.string());
  }
}

FileReplacements::~FileReplacements() {
  ::close(fd_);
}

bool FileReplacements::wait_for(int count, std::chrono::milliseconds quiet) {
  while (seen_ < count) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(quiet.count())) <= 0) return false;
    read_events();
  }
  return true;
}

int FileReplacements::seen() {
  read_events();
  return seen_;
}

void FileReplacements::read_events() {
  alignas(inotify_event) char buffer[4096];
  ssize_t got = 0;
  // The descriptor does not block, so the loop ends once the queue is empty.
  while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && name_ == event->name) ++seen_;
      // Records vary in length: `len` covers the name and its padding.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace varnu::test
