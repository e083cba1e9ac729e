/*
 * Builds environments for child processes and changes this process's own for the length of a
 * scope. HermeticHome makes its four folders, then holds one ScopedEnv for each variable it
 * redirects. The environment is shared by the whole process, so overlapping changes of one
 * variable must end in the reverse of their order.
 */
#include "varnu/test/environment.hpp"

#include <cstdlib>

extern char** environ;

namespace varnu::test {

std::vector<std::string> environment_with(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    // Split at the first sign only: "A=b=c" gives the name "A" and the value "b=c".
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      variables[name] = *value;
    } else {
      variables.erase(name);
    }
  }
  std::vector<std::string> result;
  result.reserve(variables.size());
  for (const auto& [name, value] : variables) {
    std::string entry = name;
    entry += '=';
    entry += value;
    result.push_back(std::move(entry));
  }
  return result;
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // Copied before the change, as setenv may invalidate the pointer getenv returned. An unset
  // variable leaves `old_` empty, which the destructor tells apart from one set to nothing.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

HermeticHome::HermeticHome() {
  for (const auto& dir : {data_home(), state_home(), config_home(), cache_home()}) {
    std::filesystem::create_directories(dir);
  }
  // `vars_` is declared after `root_` and so destroyed first: the old values are back before the
  // folder is removed.
  vars_.push_back(std::make_unique<ScopedEnv>("HOME", home().string()));
  vars_.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", data_home().string()));
  vars_.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", state_home().string()));
  vars_.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", config_home().string()));
  vars_.push_back(std::make_unique<ScopedEnv>("XDG_CACHE_HOME", cache_home().string()));
}

std::vector<std::string> HermeticHome::child_environment() const {
  return {"HOME=" + home().string(), "XDG_DATA_HOME=" + data_home().string(),
          "XDG_STATE_HOME=" + state_home().string(), "XDG_CONFIG_HOME=" + config_home().string(),
          "XDG_CACHE_HOME=" + cache_home().string()};
}

}  // namespace varnu::test
