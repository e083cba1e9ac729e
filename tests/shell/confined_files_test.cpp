/*
 * These tests check file operations that start from an open root descriptor and must not leave it,
 * whether by ".." or through a symbolic link. The fixture builds a tree with links that point
 * inside and outside, and each test then opens, creates, replaces or removes entries by relative
 * name and looks at the tree through ordinary paths. Refusals are compared by errno value, because
 * the cause matters as much as the refusal. Some cases change the file mode mask, the user or the
 * allowed file size; the last two are done in a child process so that the test program keeps its
 * own.
 */
#include "varnu/shell/confined_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "read_text.hpp"
#include "varnu/test/child_process.hpp"
#include "varnu/test/temp_dir.hpp"

namespace varnu::shell::files {
namespace {

namespace fs = std::filesystem;
namespace support = ::varnu::test;

void write(const fs::path& path, std::string_view content) {
  // The temporary stream is closed at the end of this statement, so the content is in the file
  // when the function returns.
  std::ofstream(path, std::ios::binary) << content;
}

// Hidden names are listed too, so a temporary file left behind by a replacement would show up in
// the comparison. The set makes the order of the directory irrelevant.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  // Uses lstat so that a link reports its own mode and not that of its target. The mask 07777
  // drops the file type and keeps the permission and special bits.
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A root with a folder, a file, links inside and out, and a folder outside the root.
class ConfinedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_path / "dir" / "sub");
    fs::create_directories(outside);
    write(root_path / "dir" / "f.txt", "inside");
    write(outside / "f.txt", "outside");
    // A relative target is resolved from the folder that holds the link, so this one leads to the
    // root's own "dir". The next two links use absolute targets, one inside the root and one
    // outside.
    fs::create_directory_symlink("dir", root_path / "rel-link");
    fs::create_directory_symlink(root_path / "dir", root_path / "abs-link");
    fs::create_directory_symlink(outside, root_path / "out-link");
    fs::create_symlink("f.txt", root_path / "dir" / "file-link");
    auto opened = open_root(root_path.string());
    ASSERT_TRUE(opened) << std::strerror(opened.error());
    root = std::move(*opened);
  }

  // The two paths below are built from this member, so it has to be declared first. The descriptor
  // comes last and is therefore closed before the folder is removed.
  support::TempDir temp;
  fs::path root_path = temp / "root";
  fs::path outside = temp / "outside";
  Descriptor root;
};

TEST_F(ConfinedFiles, OpensOnlyPlainPathsBeneathTheRoot) {
  struct Case {
    std::string relative;
    int error;  // 0: opens
  };
  // ".." is refused even where the path would stay inside, as in "dir//./sub/../f.txt". A link in
  // the middle of a path gives ENOTDIR and a link at its end gives ELOOP, wherever it points. The
  // name of 256 characters is one more than the 255 that Linux allows.
  for (const Case& c : {
           Case{"dir/f.txt", 0},
           Case{"dir//./sub/../f.txt", EXDEV},
           Case{"./dir/sub", 0},
           Case{"", 0},
           Case{"dir/missing", ENOENT},
           Case{"..", EXDEV},
           Case{"dir/../../outside/f.txt", EXDEV},
           Case{"rel-link/f.txt", ENOTDIR},
           Case{"abs-link/f.txt", ENOTDIR},
           Case{"out-link/f.txt", ENOTDIR},
           Case{"out-link", ELOOP},
           Case{"dir/file-link", ELOOP},
           Case{"dir/f.txt/", ENOTDIR},
           Case{std::string(256, 'n'), ENAMETOOLONG},
       }) {
    SCOPED_TRACE(c.relative);
    // Both ways of opening must agree. On Linux, O_PATH together with O_NOFOLLOW opens a link
    // itself instead of failing, so a link at the end needs a refusal of its own.
    for (const int flags : {O_RDONLY, O_PATH}) {
      const auto opened = open_beneath(root.get(), c.relative, flags);
      EXPECT_EQ(opened ? 0 : opened.error(), c.error) << "flags " << flags;
    }
  }
}

TEST_F(ConfinedFiles, PathsBelowARoot) {
  EXPECT_EQ(below("/a/b", "/a/b/c/d"), "c/d");
  EXPECT_EQ(below("/", "/etc"), "etc");
  // "/a/bc" begins with the same text but is a different folder, so the match has to end at a
  // slash. The root itself is not below itself, with or without a trailing slash.
  for (const auto& path : {"/a/b", "/a/bc", "/a", "/a/b/", "/x/a/b/c"}) {
    EXPECT_EQ(below("/a/b", path), std::nullopt) << path;
  }
}

TEST_F(ConfinedFiles, PlacesAndMadeFolders) {
  auto place = place_beneath(root.get(), "dir/sub/new.txt");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->name, "new.txt");
  // The first four have no plain last name that could be created, and the last would reach its
  // folder through a link.
  for (const auto& relative : {"", "dir/", "dir/.", "dir/..", "out-link/x"}) {
    EXPECT_FALSE(place_beneath(root.get(), relative)) << relative;
  }

  ASSERT_TRUE(make_folders_beneath(root.get(), "made/deeper", 0700));
  EXPECT_EQ(
      mode_of(root_path / "made" / "deeper"), 0700u & ~[] {
        // The mask can only be read by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 the expected mode is 0700 & ~022, which is still 0700.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
      }());
  const auto through_link = make_folders_beneath(root.get(), "out-link/made", 0700);
  ASSERT_FALSE(through_link);
  EXPECT_EQ(through_link.error(), ENOTDIR);
  // The error alone does not prove that nothing was made on the far side of the link, so the
  // target folder is checked as well.
  EXPECT_FALSE(fs::exists(outside / "made"));
}

TEST_F(ConfinedFiles, PrivateReplacementIsTheProgramsOwn) {
  auto folder = open_beneath(root.get(), "dir", O_RDONLY | O_DIRECTORY);
  ASSERT_TRUE(folder);
  fs::permissions(root_path / "dir" / "f.txt", fs::perms(0644));
  // This mask takes away the owner's write bit: a file created with 0600 would end up as 0400. The
  // 0600 expected below therefore shows that the mode is set explicitly. The mask is restored
  // before the first assertion, which could otherwise leave the test early with it still in force.
  const mode_t old_mask = ::umask(0277);
  const auto replaced = replace_file(folder->get(), "f.txt", "new", Ownership::Private);
  const auto created = replace_file(folder->get(), "store.dat", "{}", Ownership::Private);
  // A link at the name is replaced itself, never written through.
  const auto relinked = replace_file(folder->get(), "file-link", "own", Ownership::Private);
  ::umask(old_mask);
  ASSERT_TRUE(replaced && created && relinked);
  EXPECT_EQ(test::read_text(root_path / "dir" / "f.txt"), "new");
  EXPECT_EQ(mode_of(root_path / "dir" / "f.txt"), 0600u);
  EXPECT_EQ(mode_of(root_path / "dir" / "store.dat"), 0600u);
  EXPECT_FALSE(fs::is_symlink(root_path / "dir" / "file-link"));
  EXPECT_EQ(test::read_text(root_path / "dir" / "file-link"), "own");
  EXPECT_EQ(names_in(root_path / "dir"),
            (std::set<std::string>{"f.txt", "store.dat", "file-link", "sub"}));
}

TEST_F(ConfinedFiles, ReplacementAsBeforeKeepsTheFilesOwnerAndMode) {
  auto folder = open_beneath(root.get(), "dir", O_RDONLY | O_DIRECTORY);
  ASSERT_TRUE(folder);
  const fs::path file = root_path / "dir" / "f.txt";
  // Giving a file to another user needs root rights, so this test has to run as root. The
  // replacement is a new file made by root, and the owner has to be carried over to it.
  ASSERT_EQ(::chown(file.c_str(), support::kNobody, support::kNoGroup), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0751), 0);
  ASSERT_TRUE(replace_file(folder->get(), "f.txt", "new", Ownership::AsBefore));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, support::kNobody);
  EXPECT_EQ(st.st_gid, support::kNoGroup);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(test::read_text(file), "new");

  ::mkfifo((root_path / "dir" / "pipe").c_str(), 0600);
  struct Refusal {
    std::string name;
    int error;
  };
  // Each of these is turned down in the Check step, before any content is written. A link is
  // refused here, unlike with Private ownership, which replaces it; names that are empty, ".." or
  // contain a slash are not entries of this folder.
  for (const auto& [name, error] :
       {Refusal{"sub", EISDIR}, Refusal{"pipe", EINVAL}, Refusal{"file-link", EINVAL},
        Refusal{"", EINVAL}, Refusal{"..", EINVAL}, Refusal{"sub/x", EINVAL}}) {
    SCOPED_TRACE(name);
    const auto refused = replace_file(folder->get(), name, "x", Ownership::AsBefore);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().step, ReplaceStep::Check);
    EXPECT_EQ(refused.error().error, error);
  }
  EXPECT_TRUE(fs::is_symlink(root_path / "dir" / "file-link"));
  EXPECT_TRUE(fs::is_fifo(root_path / "dir" / "pipe"));
}

// However a replacement ends (a kill while writing, the longest name the system allows), the
// folder holds the old file or the new one, and nothing else.
TEST_F(ConfinedFiles, AReplacementLeavesNoOtherEntry) {
  const fs::path dir = root_path / "dir";
  const auto before = names_in(dir);
  const auto end = support::run_in_child([&] {
    // The child is killed by a signal once it writes past 16 bytes, far short of the 65536 it
    // tries to write, so it dies in the middle of the replacement. The text returned below appears
    // only if that did not happen.
    support::die_on_writes_past(16);
    auto folder = open_beneath(root.get(), "dir", O_RDONLY | O_DIRECTORY);
    (void)replace_file(folder->get(), "f.txt", std::string(65536, 'x'), Ownership::Private);
    return std::string("not killed");
  });
  ASSERT_TRUE(WIFSIGNALED(end.status)) << end.answer;
  EXPECT_EQ(names_in(dir), before);
  EXPECT_EQ(test::read_text(dir / "f.txt"), "inside");

  auto folder = open_beneath(root.get(), "dir", O_RDONLY | O_DIRECTORY);
  ASSERT_TRUE(folder);
  // A temporary name made by adding to the file's own name would be too long here, so this passes
  // only if the temporary name does not depend on the length of the target.
  const std::string longest(NAME_MAX, 'n');
  // The first round creates the file and the second replaces it, so both cases are covered with
  // the longest name.
  for (const auto ownership : {Ownership::Private, Ownership::AsBefore}) {
    EXPECT_TRUE(replace_file(folder->get(), longest, "long", ownership));
  }
  auto expected = before;
  expected.insert(longest);
  EXPECT_EQ(names_in(dir), expected);
}

// Each kind of entry goes whole, links as links: nothing they point to is touched.
TEST_F(ConfinedFiles, ARemovedTreeTakesNothingOutsideWithIt) {
  fs::create_directories(root_path / "tree" / "a" / "b");
  write(root_path / "tree" / "a" / "b" / "leaf.txt", "leaf");
  write(root_path / "tree" / "top.txt", "top");
  fs::create_directory_symlink(outside, root_path / "tree" / "a" / "out-link");
  fs::create_symlink(outside / "f.txt", root_path / "tree" / "out-file");
  write(root_path / "lone.txt", "lone");
  ::mkfifo((root_path / "pipe").c_str(), 0600);
  // "missing" is expected to succeed: an entry that is not there already is as the caller wants
  // it.
  for (const auto& name : {"tree", "out-link", "rel-link", "lone.txt", "pipe", "missing"}) {
    SCOPED_TRACE(name);
    const auto removed = remove_tree(root.get(), name);
    EXPECT_TRUE(removed) << std::strerror(removed.error());
    // symlink_status looks at the entry itself, so a link left in place would be noticed even if
    // its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_path / name)));
  }
  EXPECT_EQ(names_in(root_path), (std::set<std::string>{"dir", "abs-link"}));
  EXPECT_EQ(names_in(root_path / "dir"), (std::set<std::string>{"f.txt", "file-link", "sub"}));
  EXPECT_EQ(test::read_text(outside / "f.txt"), "outside");
  // Only a single name directly in the given folder is accepted, so "dir/sub" is refused even
  // though it exists.
  for (const auto& name : {"", ".", "..", "dir/sub"}) {
    const auto refused = remove_tree(root.get(), name);
    ASSERT_FALSE(refused) << name;
    EXPECT_EQ(refused.error(), EINVAL) << name;
  }
  EXPECT_TRUE(fs::is_directory(root_path / "dir" / "sub"));
}

// A removal the system refuses part way ends with the first refusal; what it could remove is gone.
TEST_F(ConfinedFiles, ARemovalRefusedPartWayAnswersTheFirstRefusal) {
  // A temporary folder may be closed to other users, and the child runs as another user, so both
  // levels are opened for passing through.
  fs::permissions(temp.path(), fs::perms(0755));
  fs::permissions(root_path, fs::perms(0755));
  fs::create_directories(root_path / "tree" / "kept");
  fs::create_directories(root_path / "tree" / "mine");
  write(root_path / "tree" / "kept" / "f.txt", "kept");
  write(root_path / "tree" / "mine" / "f.txt", "mine");
  // The child's user gets "tree" and "mine", while "kept" stays with the user running the test. It
  // can therefore empty "mine" but may not delete the file inside "kept".
  for (const auto& folder : {"tree", "tree/mine"}) {
    ASSERT_EQ(::chown((root_path / folder).c_str(), support::kNobody, support::kNoGroup), 0);
  }
  const auto end = support::run_in_child([&] {
    // The change of user is made in the child because the test program needs its own rights
    // afterwards. A failed change answers "refused", which cannot match the expected text.
    if (!support::become_user(support::kNobody, support::kNoGroup)) return std::string("refused");
    const auto removed = remove_tree(root.get(), "tree");
    return std::string(removed ? "removed" : std::strerror(removed.error()));
  });
  EXPECT_EQ(end.answer, std::strerror(EACCES));
  // Directory order is not fixed, so this has to hold whichever folder comes first: a refusal in
  // "kept" must not stop the removal of "mine".
  EXPECT_EQ(names_in(root_path / "tree"), std::set<std::string>{"kept"});
  EXPECT_EQ(test::read_text(root_path / "tree" / "kept" / "f.txt"), "kept");
}

TEST(TemporaryNames, OnlyTheReplacementsOwnShortNames) {
  // The form is ".varnu-", sixteen lower-case hexadecimal digits and ".tmp", 27 characters in all.
  // Capital digits, too few digits, or a missing dot or ending make it someone else's file.
  EXPECT_TRUE(is_temporary_name(".varnu-0123456789abcdef.tmp"));
  for (const auto& name : {".varnu-0123456789abcdef", ".varnu-0123456789ABCDEF.tmp",
                           ".varnu-0123.tmp", "varnu-0123456789abcdef.tmp", ".setting.dat"}) {
    EXPECT_FALSE(is_temporary_name(name)) << name;
  }
}

}  // namespace
}  // namespace varnu::shell::files
