#pragma once
// The local failure of a command, sent to the page as the variant name alone when it carries no
// text, else as a one-member object {"Variant": "text"}.

#include <string>

#include <nlohmann/json.hpp>

namespace varnu {

class CommandError {
 public:
  enum class Kind {
    FailedToGetAppDataDir,
    FailedToCreateDirectory,
    GitError,
    InvalidRunner,
    SshError,
    FailedToGetStore,
  };

  static CommandError failed_to_get_app_data_dir() { return {Kind::FailedToGetAppDataDir, {}}; }
  static CommandError failed_to_create_directory(std::string text) {
    return {Kind::FailedToCreateDirectory, std::move(text)};
  }
  static CommandError git_error(std::string text) { return {Kind::GitError, std::move(text)}; }
  static CommandError invalid_runner() { return {Kind::InvalidRunner, {}}; }
  static CommandError ssh_error(std::string text) { return {Kind::SshError, std::move(text)}; }
  static CommandError failed_to_get_store(std::string text) {
    return {Kind::FailedToGetStore, std::move(text)};
  }

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }

  std::string display() const;
  nlohmann::ordered_json to_json() const;

  bool operator==(const CommandError&) const = default;

 private:
  CommandError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

}  // namespace varnu
