/*
 * Writes log records to standard output and a file, and lets the page add records of its own.
 * Starting the plugin opens the file and installs a sink that feeds Outputs; the page's log
 * command is checked, mapped to a level and handed to log::write like any other record.
 */
#include "varnu/shell/log_plugin.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <optional>

#include "log/log_file.hpp"
#include "varnu/log/line_format.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/app.hpp"
#include "varnu/shell/args.hpp"
#include "varnu/shell/write_all.hpp"

namespace varnu::shell {
namespace {

using log_plugin::LogFile;

// The two outputs, in order: standard output when the process has one, then the file. The lock
// keeps each line whole and in the same order in both.
class Outputs {
 public:
  // F_GETFD fails on a closed descriptor, so a process started without standard output writes to
  // the file alone.
  explicit Outputs(LogFile file)
      : file_(std::move(file)), to_stdout_(::fcntl(STDOUT_FILENO, F_GETFD) != -1) {}

  // The line is formatted before the lock is taken, so threads wait only for the writes.
  // to_stdout_ is read and cleared under the lock, and once false it stays false.
  void write(const log::Record& record) {
    const std::string line = log::format_line(record);
    std::lock_guard lock(mutex_);
    // A closed pipe on standard output stops only that output.
    if (to_stdout_ && !write_all(STDOUT_FILENO, line)) to_stdout_ = false;
    file_.append(line);
  }

 private:
  std::mutex mutex_;
  LogFile file_;
  bool to_stdout_;
};

// The page numbers its levels the other way round: 1 Trace … 5 Error.
std::optional<log::Level> page_level(int level) {
  switch (level) {
    case 1:
      return log::Level::Trace;
    case 2:
      return log::Level::Debug;
    case 3:
      return log::Level::Info;
    case 4:
      return log::Level::Warn;
    case 5:
      return log::Level::Error;
    default:
      return std::nullopt;
  }
}

class LogPlugin final : public Plugin {
 public:
  std::string_view key() const override { return "log"; }

  // Both failures return before the sink is set, leaving the earlier one in place.
  std::expected<void, std::string> init(AppHandle& app) override {
    auto folder = app.app_log_dir();
    if (!folder) return std::unexpected("cannot resolve the log folder: " + folder.error());
    auto file = LogFile::open(*folder, app.context().package.name + ".log");
    if (!file) return std::unexpected(file.error());
    auto outputs = std::make_shared<Outputs>(std::move(*file));
    // Outputs holds a mutex and cannot be copied, so the sink shares it by pointer; that also
    // keeps the file open for as long as the sink exists, whatever becomes of the plugin.
    log::set_sink([outputs](const log::Record& record) { outputs->write(record); });
    return {};
  }

  // False means the command is not this plugin's and the reply is untouched; true means it was
  // answered, by a rejection too.
  bool handle(AppHandle& /*app*/, std::string_view command, Invocation& invocation) override {
    if (command != "log") return false;
    const args::Reader args("log", invocation.args);
    auto level = args.int32("level");
    if (!level) {
      invocation.reply.reject(level.error());
      return true;
    }
    const auto mapped = page_level(*level);
    // 0 or 6 is a valid int32 but has no level, so it is refused here, not by the reader.
    if (!mapped) {
      invocation.reply.reject(args.failure("level", "expected a number from 1 to 5"));
      return true;
    }
    auto message = args.text("message");
    if (!message) {
      invocation.reply.reject(message.error());
      return true;
    }
    auto location = args.optional_text("location");
    if (!location) {
      invocation.reply.reject(location.error());
      return true;
    }
    // The first star unwraps the expected, the second the optional: location "a:3" gives target
    // "webview:a:3", none gives "webview".
    const std::string target = *location ? "webview:" + **location : std::string("webview");
    log::write(*mapped, target, *message);
    invocation.reply.resolve(nullptr);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_log_plugin() {
  return std::make_unique<LogPlugin>();
}

}  // namespace varnu::shell
