#pragma once
// Files reached through folder descriptors that cannot leave a root folder, files replaced whole,
// and folder trees removed the same way.
//
// A path text from the page or the platform is resolved once (`real_path`), checked against the
// root as text (`below`), and from then on reached only through descriptors: every folder on the
// way is opened beneath the root's descriptor, one component at a time, and no symbolic link is
// ever followed on the way. A second process that swaps a folder for a link between the check
// and the use makes the open fail; it can never lead the work outside the root.
//
// A replacement gives the file one whole version at a time: the new content goes to an unnamed
// file in the same folder, is written in full and synced, and only then takes the name. A
// failure or a kill at any point leaves the old file whole and nothing new in the folder.

#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varnu/shell/descriptor.hpp"

namespace varnu::shell::files {

// The absolute path `path` names with every link, "." and ".." resolved, or the system's error
// (an errno value: ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG...). A NUL byte is EINVAL.
std::expected<std::string, int> real_path(std::string_view path);

// The part of `path` below `root` (both as `real_path` gives them): the text after "root/", or
// nothing when `path` is `root` itself or lies outside it.
std::optional<std::string_view> below(std::string_view root, std::string_view path);

// Opens the folder at the absolute path `root` for reading (links on the way followed: the root
// is the program's own choice, not the page's).
std::expected<Descriptor, int> open_root(const std::string& root);

// Opens `relative` beneath the open folder `root` with open(2)'s `flags`. Each component is a
// plain name ("." is skipped, ".." is refused with EXDEV); no symbolic link is followed, the last
// component included (ELOOP), so nothing outside `root` can be reached. An empty `relative`
// opens `root` itself.
std::expected<Descriptor, int> open_beneath(int root, std::string_view relative, int flags,
                                            mode_t mode = 0);

// Opens the folder `relative` beneath `root` for reading, making the missing folders on the way
// with `mode` (less the umask); the same rules as `open_beneath`.
std::expected<Descriptor, int> make_folders_beneath(int root, std::string_view relative,
                                                    mode_t mode);

// An entry of a folder: the folder, open for reading, and the entry's name in it.
struct Place {
  Descriptor folder;
  std::string name;
};

// The place of `relative`'s last component beneath `root`: its folder opened with
// `open_beneath`, and its name. An empty `relative`, or one that ends in "/", ".", or "..", names
// no entry (EINVAL).
std::expected<Place, int> place_beneath(int root, std::string_view relative);

// The names in the open folder `folder`, "." and ".." left out, in the order the system gives
// them, or the system's error.
std::expected<std::vector<std::string>, int> names_in(int folder);

// Removes the entry `name` of the open folder `folder`: a folder with everything in it, anything
// else (a file, a link) itself. No link is ever followed, so nothing a link points to is touched.
// The tree is walked through descriptors, each folder opened from its parent's, and only a few
// are held open at once, however deep it goes; the way back up to a folder closed on the way down
// goes only into that very folder, so a folder moved out of the tree meanwhile ends the removal
// rather than leading it into the folder that now holds it. A missing entry is removed already.
// What could be removed before a failure stays removed; the error is the first one met (errno).
std::expected<void, int> remove_tree(int folder, std::string_view name);

// Whose a replaced file is.
enum class Ownership {
  // The program's own files: mode 0600 and the program's user, whatever the file was before.
  Private,
  // The user's files: the replaced file keeps its mode, owner and group, and is replaced only
  // where the program's user may write it (refused with the system's error, EACCES or EPERM,
  // and also when the owner or group cannot be kept). Only a regular file is replaced (EISDIR
  // for a folder, EINVAL for anything else). A new file gets 0666 less the umask.
  AsBefore,
};

// The step of a replacement that failed.
enum class ReplaceStep {
  Check,    // the entry in place, its access right, or keeping its owner
  Create,   // the new file in the folder
  Write,    // its content
  Sync,     // flushing it to the disk
  Replace,  // giving it the name
};

struct ReplaceError {
  ReplaceStep step;
  int error;  // errno
};

// Gives the entry `name` of the open folder `folder` a file that holds exactly `bytes`, as one
// whole version (see above), and syncs the folder. An entry that is a symbolic link is itself
// replaced, never written through.
std::expected<void, ReplaceError> replace_file(int folder, std::string_view name,
                                               std::string_view bytes, Ownership ownership);

// Whether `name` is the short name a replacement's file holds for the instant between being
// linked in and taking its place (or, where the file system has no unnamed files, while it is
// written). Such an entry is never content of the user's or the program's.
bool is_temporary_name(std::string_view name);

}  // namespace varnu::shell::files
