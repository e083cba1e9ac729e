/*
 * Invents a project's history in memory, writes it as a git fast-import stream and has git turn
 * that into a packed bare repository. One Random with a fixed seed passes through every helper, so
 * adding, dropping or moving a single draw changes all the content after it. Files live as vectors
 * of lines that edit alters in place; each change writes the file's whole text again, and the
 * repack at the end finds the deltas.
 */
#include "real_shaped_history.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_or_exit.hpp"

namespace varnu::bench {
namespace {

namespace fs = std::filesystem;

// A generator of its own, so that the history is the same with every standard library.
class Random {
 public:
  // The seed must not be 0: shifts and exclusive ors of 0 give 0 for ever.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // Each of the three steps can be undone, so a state other than 0 never becomes 0.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // In [0, bound).
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
  // In [0, 1).
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  // From `low` to `high`, spread evenly on a log scale: many small values, a few large.
  std::size_t log_between(double low, double high) {
    // `low` must be above 0 for its logarithm. Between 15 and 900, a draw of 0.5 gives the
    // geometric mean, 116, not the midpoint 457.
    return static_cast<std::size_t>(
        std::exp(std::log(low) + unit() * (std::log(high) - std::log(low))));
  }

 private:
  std::uint64_t state_;
};

constexpr std::array kWords = {
    "value",  "result",  "request", "response", "buffer", "options", "context",  "handler",
    "index",  "count",   "items",   "entry",    "config", "state",   "error",    "message",
    "parse",  "render",  "update",  "create",   "remove", "resolve", "format",   "build",
    "client", "server",  "session", "token",    "record", "stream",  "source",   "target",
    "path",   "name",    "node",    "tree",     "list",   "map",     "cache",    "queue",
    "width",  "height",  "offset",  "length",   "limit",  "timeout", "retry",    "status",
    "user",   "account", "project", "branch",   "commit", "remote",  "folder",   "file",
    "editor", "panel",   "layout",  "theme",    "style",  "event",   "listener", "view"};

std::string word(Random& random) {
  return kWords[random.below(kWords.size())];
}

// Two words in camel case: "parse" and "result" give "parseResult". The capital is made by ASCII
// arithmetic, so kWords may hold only words that start with a lower-case letter.
std::string identifier(Random& random) {
  std::string name = word(random);
  std::string second = word(random);
  second[0] = static_cast<char>(second[0] - 'a' + 'A');
  return name + second;
}

// One line of code-like text, indented as in a function body.
std::string code_line(Random& random) {
  const std::string indent(2 * (1 + random.below(3)), ' ');
  switch (random.below(6)) {
    case 0:
      return indent + "const " + identifier(random) + " = " + word(random) + "(" +
             identifier(random) + ", " + std::to_string(random.below(1000)) + ");";
    case 1:
      return indent + "if (" + identifier(random) + "." + word(random) + " > " +
             std::to_string(random.below(100)) + ") return " + identifier(random) + ";";
    case 2:
      return indent + "// " + word(random) + " the " + word(random) + " before the " +
             word(random) + " is " + word(random) + "d";
    case 3:
      return indent + identifier(random) + "." + word(random) + "(\"" + word(random) + " " +
             word(random) + "\", " + identifier(random) + ");";
    case 4:
      return indent + "for (const " + word(random) + " of " + identifier(random) + ") {";
    default:
      return indent + "}";
  }
}

struct File {
  std::string path;
  std::vector<std::string> lines;
};

// About a dozen files a folder, in areas of a few folders each, as a project's source tree.
std::vector<std::string> folders(Random& random, int files) {
  // 1000 files give 83 folders in 20 areas, of which 3 (numbers 5, 11 and 17) lie under docs.
  const int count = std::max(4, files / 12);
  std::vector<std::string> areas;
  for (int i = 0; i < std::max(2, count / 4); ++i) {
    areas.push_back((i % 6 == 5 ? "docs/" : "src/") + word(random));
  }
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    const std::string& area = areas[random.below(areas.size())];
    // A quarter of the folders are the area itself. The same path can come up twice, which only
    // makes that folder likelier to be picked.
    out.push_back(random.below(4) == 0 ? area : area + "/" + word(random));
  }
  return out;
}

// `number` must differ for each file: names are drawn at random and may repeat, and the number
// keeps the paths apart.
File new_file(Random& random, const std::vector<std::string>& folders, int number) {
  File file;
  const bool doc = random.below(10) == 0;
  file.path = folders[random.below(folders.size())] + "/" + identifier(random) +
              std::to_string(number) + (doc ? ".md" : ".js");
  // Most files hold a few hundred lines; some a few thousand.
  const std::size_t lines = random.log_between(15, random.below(20) == 0 ? 6000 : 900);
  file.lines.push_back("// " + file.path);
  for (std::size_t line = 0; line < lines; ++line) file.lines.push_back(code_line(random));
  return file;
}

// A few hunks: lines changed, inserted or deleted.
void edit(Random& random, File& file) {
  const std::size_t hunks = 1 + random.below(4);
  for (std::size_t hunk = 0; hunk < hunks; ++hunk) {
    // From 1 up to and including the size: the heading stays, and the last value means the end,
    // where an insertion appends and the other two cases do nothing.
    const std::size_t at = 1 + random.below(file.lines.size());
    switch (random.below(3)) {
      case 0:
        // The bound is drawn again at each test, so one to three lines change, fewer at the end of
        // the file. Moving the draw out of the loop would alter the rest of the history.
        for (std::size_t i = at; i < std::min(file.lines.size(), at + 1 + random.below(3)); ++i) {
          file.lines[i] = code_line(random);
        }
        break;
      case 1: {
        std::vector<std::string> added;
        for (std::size_t i = 0, count = 1 + random.below(12); i < count; ++i) {
          added.push_back(code_line(random));
        }
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(),
                          added.end());
        break;
      }
      default:
        // Files of 20 lines or fewer are not cut, so repeated deletions can't empty one.
        if (file.lines.size() > 20 && at < file.lines.size()) {
          const std::size_t end = std::min(file.lines.size(), at + 1 + random.below(5));
          file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(at),
                           file.lines.begin() + static_cast<std::ptrdiff_t>(end));
        }
    }
  }
}

std::string text_of(const File& file) {
  std::string text;
  for (const auto& line : file.lines) text += line + "\n";
  return text;
}

}  // namespace

fs::path make_real_shaped_history(const fs::path& root, const char* name,
                                  const HistoryShape& shape) {
  Random random(0x5eed2026);
  const std::vector<std::string> tree = folders(random, shape.files);
  std::vector<File> files;
  files.reserve(static_cast<std::size_t>(shape.files));
  for (int i = 0; i < shape.files; ++i) files.push_back(new_file(random, tree, i));
  // What sits at the top of a project beside its sources.
  for (const char* top : {"README.md", "package.json", "tsconfig.json", "eslint.config.js",
                          "vite.config.js", "LICENSE", "CONTRIBUTING.md", "SECURITY.md"}) {
    File file{top, {"// " + std::string(top)}};
    for (std::size_t line = 0, lines = random.log_between(10, 300); line < lines; ++line) {
      file.lines.push_back(code_line(random));
    }
    files.push_back(std::move(file));
  }
  // Kept out of `files`, so the random edits never pick it.
  File changelog{"CHANGELOG.md", {"# Changes"}};

  const fs::path stream_path = root / (std::string(name) + ".fast-import");
  {
    // The enclosing block closes the stream, and so flushes it, before git reads the file. Binary
    // mode keeps the byte counts true.
    std::ofstream stream(stream_path, std::ios::binary);
    // The count covers the text alone, not the newline after it: "Release 1" is written under
    // "data 9".
    auto data = [&](const std::string& text) {
      stream << "data " << text.size() << "\n" << text << "\n";
    };
    auto modify = [&](const File& file) {
      stream << "M 100644 inline " << file.path << "\n";
      data(text_of(file));
    };
    for (int c = 1; c <= shape.commits; ++c) {
      // The mark equals the commit's number, so the next commit and a tag can name it without
      // knowing its hash.
      stream << "commit refs/heads/main\nmark :" << c << "\n";
      stream << "committer Bench <bench@example.invalid> " << 1600000000 + c * 3600 << " +0000\n";
      data(word(random) + " the " + word(random) + " of " + identifier(random));
      if (c > 1) stream << "from :" << c - 1 << "\n";
      // The first commit has no parent and brings in every file; later ones list only what
      // changed, and the rest carries over from the parent.
      if (c == 1) {
        for (const File& file : files) modify(file);
        modify(changelog);
        continue;
      }
      // A few files a commit, the hot ones (the first of the list) far more often.
      const std::size_t touched = 1 + static_cast<std::size_t>(-std::log(1 - random.unit()) * 2.5);
      // The count falls off exponentially: a draw of 0.5 touches 2 files, 0.9 touches 6. A file
      // picked twice in one commit is written twice, and the later text stands.
      for (std::size_t t = 0; t < std::min<std::size_t>(touched, 30); ++t) {
        const double skew = random.unit();
        // Cubing pulls the index to the front: with 1008 files a draw of 0.5 gives 126, so half
        // the picks fall in the first eighth. The draw stays below 1, which keeps the index in
        // range.
        File& file =
            files[static_cast<std::size_t>(skew * skew * skew * static_cast<double>(files.size()))];
        edit(random, file);
        modify(file);
      }
      if (c % 40 == 0) {
        // The number continues from the size, which counts the eight top-level files too: after
        // 1000 sources the first new one gets 1008. Growing the vector may move its elements, so
        // no reference from the loop above may be kept past here.
        files.push_back(new_file(random, tree, static_cast<int>(files.size())));
        modify(files.back());
      }
      if (c % 100 == 0) {
        // Everything goes in at index 1, under the title, so the parts are added from last to
        // first: blank line, entries, then the heading, with older releases below.
        changelog.lines.insert(changelog.lines.begin() + 1, "");
        for (int line = 0; line < 12; ++line) {
          changelog.lines.insert(changelog.lines.begin() + 1,
                                 "- " + word(random) + " the " + identifier(random));
        }
        changelog.lines.insert(changelog.lines.begin() + 1, "## " + std::to_string(c / 100) + ".0");
        modify(changelog);
        // A tag ends the commit's list of changes, so it must follow the last modify. Commit 300
        // becomes v3.0.
        stream << "tag v" << c / 100 << ".0\nfrom :" << c << "\n";
        stream << "tagger Bench <bench@example.invalid> " << 1600000000 + c * 3600 << " +0000\n";
        data("Release " + std::to_string(c / 100));
      }
    }
  }
  const fs::path bare = root / (std::string(name) + ".git");
  run_or_exit({"git", "init", "-q", "--bare", "-b", "main", bare.string()}, root);
  // The shell is there for the redirection. It runs inside the bare repository, so `root` must be
  // an absolute path, and the quoting allows no single quote in it or in `name`.
  run_or_exit({"sh", "-c", "git fast-import --quiet < '" + stream_path.string() + "'"}, bare);
  // Packed as a server keeps it; three threads, as the machine is shared.
  run_or_exit({"git", "-c", "pack.threads=3", "repack", "-q", "-a", "-d", "-f", "--window=50",
               "--depth=50"},
              bare);
  run_or_exit({"git", "config", "http.receivepack", "false"}, bare);
  fs::remove(stream_path);
  return bare;
}

}  // namespace varnu::bench
