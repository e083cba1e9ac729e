/*
 * Checks how a repository's link file becomes a Config, and which error comes back when it cannot.
 * The table tests hand texts straight to `parse_config`; the last test puts real files in a
 * workspace and goes through `read_project_config`, which also decides whether a file may be read
 * at all. Texts are built from one well-formed set of project keys, with a line replaced or
 * something added, so that a case differs from the good file in a known place. `site()` is the
 * value those keys stand for, and the two have to be changed together.
 */
#include "src/project/project_config.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <variant>

#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/temp_dir.hpp"

namespace varnu::project {
namespace {

namespace model = zentrova::model;
namespace fs = std::filesystem;

// The project every well-formed case describes, in whichever TOML spelling.
const std::string kProjectKeys = R"(id = 12
name = "site"
runner = 1
repository = "git/site"
description = "the site"
created_at = "2024-05-01T10:30:00+02:00"
updated_at = "2024-05-01T08:30:00.250Z"
)";

// Dates are held in UTC: the 10:30 at +02:00 in the keys is 8:30 here, and the fraction .250 is
// 250'000'000 nanoseconds.
model::Project site() {
  return model::Project{12,
                        "site",
                        model::Runner::Ruby,
                        "git/site",
                        "the site",
                        model::make_date_time(2024, 5, 1, 8, 30),
                        model::make_date_time(2024, 5, 1, 8, 30, 0, 250'000'000)};
}

Config site_config() {
  return Config{"linked", "a folder", site()};
}

// A link file whose `project` section holds `keys`.
std::string with_section(std::string_view keys) {
  // The keys come last, so whatever a caller appends still belongs to `[project]` until the next
  // table header.
  return "name = \"linked\"\ndescription = \"a folder\"\n\n[project]\n" + std::string(keys);
}

// The well-formed project keys with one line replaced (matched on its key), or dropped when
// `line` is empty.
std::string keys_with(std::string_view key, std::string_view line) {
  std::string keys;
  std::istringstream lines(kProjectKeys);
  for (std::string current; std::getline(lines, current);) {
    // Including " =" makes the key match as a whole word, not as the start of a longer key.
    if (current.starts_with(std::string(key) + " =")) {
      // The replacement takes the old line's place, so the order of the keys holds, and so do the
      // line numbers when it is a single line. getline() strips the line end, which is why it is
      // added back here and below.
      if (!line.empty()) keys += std::string(line) + "\n";
    } else {
      keys += current + "\n";
    }
  }
  return keys;
}

std::string section_with(std::string_view key, std::string_view line) {
  return with_section(keys_with(key, line));
}

// What a refused text should report. `message` needs only to occur in the real message, but `key`
// has to match fully. It is a dotted path, with an index for array elements as in "project[4]",
// and is empty when the fault has no single key, as with a syntax error or a field missing at the
// root.
struct Failure {
  std::string message;
  std::string key;
};

struct Case {
  std::string label;
  std::string text;
  // Holding one or the other decides which checks the loop makes: a full comparison, or the
  // error's message and key.
  std::variant<Config, Failure> expected;
};

// Both times are parameters of one type, created first, so swapping them would compile unnoticed.
Config with_times(model::DateTime created, model::DateTime updated) {
  Config config = site_config();
  config.project.created_at = created;
  config.project.updated_at = updated;
  return config;
}

TEST(ProjectLinkFile, TextsAndWhatTheyReadAs) {
  // The instant that the accepted `created_at` spellings all stand for. For example, 03:00 at
  // -05:30 is 3:00 plus 5:30, which is 8:30 UTC.
  const auto eight_utc = model::make_date_time(2024, 5, 1, 8, 30);
  const auto updated = site().updated_at;
  // As an array, a project is read by position: id, name, runner, repository, description,
  // created, updated. Index 4 is therefore the description. Values are checked as they are met and
  // absent fields only at the end, which is why runner 7 is reported ahead of the missing dates. A
  // runner of 3 fits a u8 but is not a known value, while 256 and -1 do not fit, hence the two
  // different messages.
  const std::vector<Case> cases = {
      {"section", with_section(kProjectKeys), site_config()},
      {"inline table",
       "name = \"linked\"\ndescription = \"a folder\"\nproject = { id = 12, name = \"site\", "
       "runner "
       "= 1, repository = \"git/site\", description = \"the site\", created_at = "
       "\"2024-05-01T10:30:00+02:00\", updated_at = \"2024-05-01T08:30:00.250Z\" }\n",
       site_config()},
      {"dotted keys",
       "name = \"linked\"\ndescription = \"a folder\"\nproject.id = 12\nproject.name = "
       "\"site\"\nproject.runner = 1\nproject.repository = \"git/site\"\nproject.description = "
       "\"the site\"\nproject.created_at = \"2024-05-01T10:30:00+02:00\"\nproject.updated_at = "
       "\"2024-05-01T08:30:00.250Z\"\n",
       site_config()},
      {"array of seven",
       "name = \"linked\"\ndescription = \"a folder\"\nproject = [12, \"site\", 1, \"git/site\", "
       "\"the site\", \"2024-05-01T10:30:00+02:00\", \"2024-05-01T08:30:00.250Z\"]\n",
       site_config()},
      {"array of eight: the eighth is not looked at",
       "name = \"linked\"\ndescription = \"a folder\"\nproject = [12, \"site\", 1, \"git/site\", "
       "\"the site\", \"2024-05-01T10:30:00+02:00\", \"2024-05-01T08:30:00.250Z\", [true]]\n",
       site_config()},
      {"array of six",
       "name = \"linked\"\nproject = [12, \"site\", 1, \"git/site\", \"the site\", "
       "\"2024-05-01T10:30:00+02:00\"]\n",
       Failure{"invalid length 6, expected struct Project with 7 elements", "project"}},
      {"array with a missing description written as a number",
       "name = \"linked\"\nproject = [12, \"site\", 1, \"git/site\", 0, "
       "\"2024-05-01T10:30:00+02:00\", \"2024-05-01T08:30:00.250Z\"]\n",
       Failure{"invalid type: integer `0`, expected a string", "project[4]"}},
      {"empty file", "", Failure{"missing field `name`", ""}},
      {"no project", "name = \"linked\"\n", Failure{"missing field `project`", ""}},
      {"no dates", with_section("id = 12\nname = \"site\"\nrunner = 1\n"),
       Failure{"missing field `created_at`", "project"}},
      {"a bad runner wins over missing dates",
       with_section("id = 12\nname = \"site\"\nrunner = 7\n"),
       Failure{"invalid value: 7, expected one of: 0, 1, 2", "project.runner"}},
      {"runner 3", section_with("runner", "runner = 3"),
       Failure{"invalid value: 3, expected one of: 0, 1, 2", "project.runner"}},
      {"runner 256", section_with("runner", "runner = 256"),
       Failure{"invalid value: integer `256`, expected u8", "project.runner"}},
      {"runner -1", section_with("runner", "runner = -1"),
       Failure{"invalid value: integer `-1`, expected u8", "project.runner"}},
      {"runner by name", section_with("runner", "runner = \"NodeJs\""),
       Failure{"invalid type: string \"NodeJs\", expected u8", "project.runner"}},
      {"id past 32 bits", section_with("id", "id = 2147483648"),
       Failure{"invalid value: integer `2147483648`, expected i32", "project.id"}},
      {"id as text", section_with("id", "id = \"12\""),
       Failure{"invalid type: string \"12\", expected i32", "project.id"}},
      {"id in hexadecimal", section_with("id", "id = 0xC"), site_config()},
      {"id -1", section_with("id", "id = -1"),
       [] {
         // A lambda called on the spot, since the expected value is the usual one with a single
         // field changed.
         Config config = site_config();
         config.project.id = -1;
         return config;
       }()},
      {"unquoted date-time", section_with("created_at", "created_at = 2024-05-01T08:30:00Z"),
       Failure{"invalid type: date-time `2024-05-01T08:30:00Z`, expected an RFC 3339 formatted "
               "date and time string",
               "project.created_at"}},
      {"quoted with Z", section_with("created_at", "created_at = \"2024-05-01T08:30:00Z\""),
       with_times(eight_utc, updated)},
      {"a literal string, a blank and a lower-case z",
       section_with("created_at", "created_at = '2024-05-01 08:30:00z'"),
       with_times(eight_utc, updated)},
      {"UTC in any case after blanks",
       section_with("created_at", "created_at = \"2024-05-01t08:30:00  uTc\""),
       with_times(eight_utc, updated)},
      {"negative offset", section_with("created_at", "created_at = \"2024-05-01T03:00:00-05:30\""),
       with_times(eight_utc, updated)},
      {"no offset", section_with("updated_at", "updated_at = \"2024-05-01T08:30:00\""),
       Failure{"premature end of input", "project.updated_at"}},
      {"a multi-line literal string is text", section_with("name", "name = '''\nsite'''"),
       site_config()},
      {"no descriptions", "name = \"linked\"\n[project]\n" + keys_with("description", ""),
       [] {
         // Absent descriptions read as no value, not as empty text, at the root as well as in the
         // project.
         Config config = site_config();
         config.description.reset();
         config.project.description.reset();
         return config;
       }()},
      {"unknown keys and tables are skipped",
       with_section(kProjectKeys + "extra = { deep = [1, 2024-01-01] }\nnote = \"n\"\n") +
           "\n[other]\nanything = 1979-05-27\n[other.more]\nx = [[1], [\"a\"]]\n",
       site_config()},
      {"project as text", "name = \"linked\"\nproject = \"site\"\n",
       Failure{"invalid type: string \"site\", expected struct Project", "project"}},
      {"root description as a number",
       "description = 5\nname = \"linked\"\n[project]\n" + kProjectKeys,
       Failure{"invalid type: integer `5`, expected a string", "description"}},
      // Document order decides which fault is reported: a sorted walk would always meet `name`
      // before `project`.
      {"a bad value before project", "name = 5\nproject = { id = 1, name = \"s\", runner = 9 }\n",
       Failure{"invalid type: integer `5`, expected a string", "name"}},
      {"a bad value after project", "project = { id = 1, name = \"s\", runner = 9 }\nname = 5\n",
       Failure{"invalid value: 9, expected one of: 0, 1, 2", "project.runner"}},
      {"a key given twice", "name = \"a\"\nname = \"b\"\n",
       Failure{"cannot redefine existing string 'name'", ""}},
      {"a table given twice", with_section(kProjectKeys) + "[project]\nid = 1\n",
       Failure{"cannot redefine existing table 'project'", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + "\n" + c.text);
    const auto read = parse_config(c.text);
    // Compares the whole Config, optional fields included. A failed read is simply unequal, and
    // its error is then printed.
    if (const auto* config = std::get_if<Config>(&c.expected)) {
      EXPECT_EQ(read, *config) << (read ? "" : read.error().debug());
      continue;
    }
    const auto& failure = std::get<Failure>(c.expected);
    // error() may not be called on a result that holds a value. Recording the failure and moving
    // on, instead of using ASSERT, lets the remaining cases run.
    if (read.has_value()) {
      ADD_FAILURE() << "read as a Config";
      continue;
    }
    // A partial match, so a case can name the telling part of a message without spelling out
    // everything around it.
    EXPECT_NE(read.error().message.find(failure.message), std::string::npos)
        << read.error().message;
    EXPECT_EQ(read.error().key, failure.key);
  }
}

// toml++ 3.3.0, as Debian ships it, asks its white-space table about the first character after
// a line-ending backslash in a multi-line text, and for many characters past U+00A0 (U+00A1 to
// U+0499, U+2C5E to U+3057, U+FEF4 to U+FEFE) its source reaches a point it declares
// unreachable. The shipped build answers "not white space"; the reader must keep every such
// character a description may hold.
TEST(ProjectLinkFile, KeepsEveryCharacterAfterALineEndingBackslash) {
  // What toml++ itself counts as white space beyond the tab and the blank; it trims these.
  const auto toml_white_space = [](char32_t c) {
    // Left out of the test because they would be trimmed along with the line end, and the
    // description would then be just "a ".
    return c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
  };
  // Encodes the two- and three-byte forms only, so it must be given characters from U+0080 to
  // U+FFFF. U+00A1 becomes C2 A1, and U+2C00 becomes E2 B0 80.
  const auto utf8 = [](char32_t c) {
    std::string bytes;
    if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
    } else {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      // The middle six bits, which only the three-byte form has.
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    bytes += static_cast<char>(0x80 | (c & 0x3F));
    return bytes;
  };
  // The three stretches named above lie inside these ranges, with a margin around them. The
  // surrogates, which have no valid UTF-8 form, fall between the second and third range, and the
  // last one stops short of the noncharacters U+FFFE and U+FFFF.
  const std::pair<char32_t, char32_t> ranges[] = {
      {0xA0, 0x7FF}, {0x2C00, 0x30FF}, {0xFE00, 0xFFFD}};
  for (const auto& [first, last] : ranges) {
    for (char32_t c = first; c <= last; ++c) {
      if (toml_white_space(c)) continue;
      // In the TOML the description is a, a blank, a backslash, a line end and then the character.
      // The backslash removes the line end but not the blank before it, so the expected value is
      // "a " followed by the character.
      const std::string text = "name = \"linked\"\ndescription = \"\"\"a \\\n" + utf8(c) +
                               "\"\"\"\n[project]\n" + kProjectKeys;
      const auto read = parse_config(text);
      // Stops at the first character that fails, since a general fault would otherwise be reported
      // thousands of times.
      ASSERT_TRUE(read.has_value()) << text << "\n" << read.error().debug();
      ASSERT_EQ(read->description, "a " + utf8(c)) << text;
    }
  }
}

// `key` repeated `times`, joined by `separator`.
std::string repeated(std::string_view key, std::size_t times, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    // The separator goes only between copies: "a" three times with "." gives "a.a.a", and zero
    // times gives an empty text.
    if (i != 0) text += separator;
    text += key;
  }
  return text;
}

// A link file comes with a repository from anywhere: a document built to nest without end is
// refused with a diagnostic, never followed until the stack runs out.
TEST(ProjectLinkFile, DocumentsTooLargeOrTooDeepAreRefused) {
  const std::string linked = with_section(kProjectKeys);
  // Unlike Failure, the message is compared in full here, and the key is expected to be empty.
  struct Bound {
    std::string label;
    std::string text;
    std::optional<std::string> message;  // none: reads as the site's link file
  };
  // Two limits are tried separately. A hundred thousand `a` with their dots make 199,999 bytes, so
  // length alone refuses them, as it does the flat 17,000-character description. 129 dotted keys
  // take only 257 bytes and have to be caught by depth. The inline tables are closed properly, so
  // that nesting is their only fault. A hundred levels under an unknown table stay within both
  // limits and leave the result unchanged.
  const std::vector<Bound> cases = {
      {"dotted keys a hundred thousand deep",
       linked + "[other]\n" + repeated("a", 100'000, ".") + " = 1\n",
       "the document is longer than 16384 bytes"},
      {"a table header a hundred thousand deep", linked + "[" + repeated("a", 100'000, ".") + "]\n",
       "the document is longer than 16384 bytes"},
      {"a long description", "description = \"" + std::string(17'000, 'x') + "\"\n" + linked,
       "the document is longer than 16384 bytes"},
      {"a short document nested deeper than 128 levels",
       linked + "[other]\n" + repeated("a", 129, ".") + " = 1\n", "nested deeper than 128 levels"},
      {"inline tables nested deeper than 128 levels",
       linked + "other = " + repeated("{a = ", 129, "") + "1" + std::string(129, '}') + "\n",
       "nested deeper than 128 levels"},
      {"an unknown key nested a hundred levels is skipped",
       linked + "[other]\n" + repeated("a", 100, ".") + " = 1\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto read = parse_config(c.text);
    if (!c.message) {
      EXPECT_EQ(read, site_config()) << (read ? "" : read.error().debug());
      continue;
    }
    // Has to stop here on failure, because the next lines call error(), which needs a failed read.
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().message, *c.message);
    EXPECT_EQ(read.error().key, "");
  }
}

// Shows the three forms of a diagnostic: with key and place for a bad value, with a place for a
// syntax error, and with the message alone when there is nothing to point at.
TEST(ProjectLinkFile, DiagnosticsNameTheKeyAndThePlace) {
  const auto runner = parse_config(section_with("runner", "runner = 7"));
  ASSERT_FALSE(runner.has_value());
  EXPECT_EQ(runner.error().debug(),
            "TomlError { message: \"invalid value: 7, expected one of: 0, 1, 2\", key: "
            "\"project.runner\", line: 7, column: 10 }");

  const auto twice = parse_config("name = \"a\"\nname = \"b\"\n");
  ASSERT_FALSE(twice.has_value());
  ASSERT_TRUE(twice.error().position.has_value());
  // The place is that of the second `name`, not of the one it repeats.
  EXPECT_EQ(twice.error().position->line, 2u);

  // An absent field has no position, and at the root it has no parent key either, so the debug
  // text leaves both out.
  EXPECT_EQ(parse_config("").error().debug(), "TomlError { message: \"missing field `name`\" }");
}

// The steps build on each other: the same path is in turn absent, a folder, removed, badly
// encoded, valid and finally broken. Their order matters, because each one starts from what the
// previous one left on disk.
TEST(ProjectLinkFile, FilesThatCannotBeReadAsText) {
  const test::HermeticHome home;
  // Has to be the folder that `read_project_config` takes for the workspace, so it is derived from
  // the test home's data folder and the same identifier.
  const fs::path workspace = home.data_home() / std::string(manifest::kIdentifier);
  const fs::path repository = workspace / "repo";
  fs::create_directories(repository);
  const fs::path link = repository / ".zrv" / "config.toml";
  // A lambda, not a stored result, because the file changes between checks and has to be read anew
  // each time.
  const auto read = [&] { return read_project_config(repository.string()); };
  // The error for a file that could not be had as text. A text that does not parse gives the other
  // alternative, which the end of this test checks.
  const auto unreadable = std::unexpected(ConfigReadError(FailedToReadConfig{}));

  EXPECT_EQ(read(), unreadable) << "no .zrv folder";
  // Creates `config.toml` itself as a folder and `.zrv` along with it. Only the former is removed
  // below, so `.zrv` is there when the file is written.
  fs::create_directories(link);
  EXPECT_EQ(read(), unreadable) << "a folder";
  fs::remove(link);
  EXPECT_EQ(read(), unreadable) << "no file";

  // This text also gives `name` twice, which would be a syntax error if it were parsed. Expecting
  // the unreadable error shows that the encoding is checked first.
  std::ofstream(link, std::ios::binary) << "name = \"caf\xe9\"\n" << with_section(kProjectKeys);
  EXPECT_EQ(read(), unreadable) << "not UTF-8 is unreadable, not a syntax error";

  // Opening the stream for output empties the file, so nothing of the invalid text remains.
  std::ofstream(link, std::ios::binary) << with_section(kProjectKeys);
  EXPECT_EQ(read(), site_config());
  EXPECT_EQ(read_project_config(repository.string() + "/"), site_config());
  // Works on the text alone, since /w/repo does not exist. A slash at the end is not doubled.
  EXPECT_EQ(config_path("/w/repo/"), "/w/repo/.zrv/config.toml");
  EXPECT_EQ(config_path("/w/repo"), "/w/repo/.zrv/config.toml");

  // Only the workspace's repositories are read: the same file elsewhere, or reached through a
  // link that leaves the workspace, or named by a relative path, is not.
  const test::TempDir outside;
  fs::create_directories(outside / ".zrv");
  // A copy of the valid file, so that its location is the only possible reason for refusing it.
  fs::copy_file(link, outside / ".zrv" / "config.toml");
  EXPECT_EQ(read_project_config(outside.path().string()), unreadable);
  fs::create_directories(workspace / "linked-out");
  // The folder `linked-out` is real and inside the workspace; only the `.zrv` in it points
  // outside. Checking the repository path alone would let this one through.
  fs::create_directory_symlink(outside / ".zrv", workspace / "linked-out" / ".zrv");
  EXPECT_EQ(read_project_config((workspace / "linked-out").string()), unreadable);
  // A folder of that name does exist in the workspace, but a relative path is not looked up there.
  EXPECT_EQ(read_project_config("repo"), unreadable);
  // Accepted because the path, once its `..` is resolved, is the good repository inside the
  // workspace. What counts is where a path ends, not how it is written.
  EXPECT_EQ(read_project_config(workspace.string() + "/linked-out/../repo"), site_config());

  // Comes last because the checks above need the valid file in place.
  std::ofstream(link, std::ios::binary) << "name = \n";
  const auto broken = read();
  ASSERT_FALSE(broken.has_value());
  // A syntax error keeps its own kind, so a caller can tell it from a file that is not there.
  EXPECT_TRUE(std::holds_alternative<FailedToParseConfig>(broken.error()));
}

}  // namespace
}  // namespace varnu::project
