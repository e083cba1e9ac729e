// Any bytes as the project link file of a workspace repository, read from the disk the way the
// program reads it. A file that is no UTF-8 text is unreadable, any other reads as its text
// does, a fault says what is wrong, and the project a file links is written for the page in a
// form that reads back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

#include "src/project/project_config.hpp"
#include "varnu/text/utf8.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/test/record_json.hpp"

namespace {

namespace project = varnu::project;
namespace model = zentrova::model;

// A workspace of its own under the temporary folder, with one repository, removed at the end.
std::filesystem::path home;
std::string repository;

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void remove_home() {
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnu-link-file-XXXXXX");
  check(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
  home = pattern;
  std::atexit(remove_home);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  repository = (home / "data" / VARNU_IDENTIFIER / "site").string();
  std::filesystem::create_directories(std::filesystem::path(repository) / ".zrv");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file(project::config_path(repository), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(file.good(), "the link file was not written");
  }
  const auto read = project::read_project_config(repository);
  if (!varnu::text::is_valid_utf8(bytes)) {
    check(!read && std::holds_alternative<project::FailedToReadConfig>(read.error()),
          "a link file that is no text reads");
    return 0;
  }
  const auto parsed = project::parse_config(bytes);
  if (!parsed) {
    check(!parsed.error().message.empty() && !parsed.error().debug().empty(),
          "a fault without a text");
    check(!read && std::get_if<project::FailedToParseConfig>(&read.error()) != nullptr &&
              std::get<project::FailedToParseConfig>(read.error()).diagnostic == parsed.error(),
          "the file and its text read apart");
    return 0;
  }
  check(read.has_value() && *read == *parsed, "the file and its text read apart");
  const auto again = model::project_from_json(zentrova::test::record_json(parsed->project));
  check(again.has_value() && *again == parsed->project, "the linked project does not read back");
  return 0;
}
