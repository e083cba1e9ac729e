#pragma once
// The program's 34 commands: name, thread, arguments and handler.
//
// Handler convention: `Answer handler(shell::AppHandle& app, const CommandArgs& args)`. It reads
// its arguments from `args` by the keys of its table entry (already checked) and answers with the
// JSON value that resolves the page's call, or the JSON error that rejects it. A feature keeps its
// typed command function (`editor::command_open_folder(const std::string&)`) and the table entry
// adapts it in one line, e.g.
//
//   {"open_folder", Mode::Ordered, {text_arg("folderPath")},
//    [](shell::AppHandle&, const CommandArgs& a) {
//      return answer(editor::command_open_folder(a.text("folderPath")));
//    }},
//
// `answer` turns a plain value, a std::expected<T, CommandError> or a std::expected<T, E> whose
// error is a JSON value of its own (a text, a platform ErrorResponse) into an Answer; platform
// records are written by their own `to_ordered_json`. A handler that throws rejects the call with a
// text naming the command.
//
// Where a handler runs is its mode: Sync on the main thread inside the dispatcher; Async as a task
// on the runtime's workers; Blocking as a task on the runtime's blocking pool. A command whose
// work may wait on a peer for long (a clone, a push, a deployment) is Blocking: its handler does
// that work in place and its answer goes to the page from the blocking thread. It never waits on
// a worker for blocking work, so however many such commands hang, the workers keep serving the
// other commands and the stores' saves. Ordered commands (the editor's work on the workspace's
// files) run one at a time on the runtime's ordered lane, in the order the page sent them: the
// editor saves the whole file on every change, and a save of a large file must neither stall the
// window nor pass the one before it.

#include <concepts>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "src/app/command_args.hpp"
#include "src/lib/command_error.hpp"
#include "varnu/shell/app.hpp"

namespace varnu {

using Answer = std::expected<shell::Json, shell::Json>;
using CommandHandler = Answer (*)(shell::AppHandle& app, const CommandArgs& args);

// Sync and Async are how the page sees a command; Blocking and Ordered are asynchronous too.
enum class Mode { Sync, Async, Blocking, Ordered };

struct CommandSpec {
  std::string_view name;
  Mode mode;
  std::vector<ArgSpec> args;
  CommandHandler handler;
};

// Every command, exact names; nullptr for an unknown name (compared whole and case-sensitively).
const CommandSpec* find_command(std::string_view name);
std::span<const CommandSpec> command_table();

// A record with a writer of its own, `to_ordered_json(record)`, found beside the record's type.
template <typename T>
concept OwnJsonForm = requires(const T& record) {
  { to_ordered_json(record) } -> std::convertible_to<shell::Json>;
};

template <typename T>
shell::Json to_answer_json(T&& value) {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<Plain, setting::StoredSetting>) {
    return setting::to_json(value);
  } else if constexpr (OwnJsonForm<Plain>) {
    return to_ordered_json(value);
  } else if constexpr (requires { requires OwnJsonForm<typename Plain::value_type>; }) {
    // A list of such records: an array in list order.
    auto array = shell::Json::array();
    for (const auto& record : value) array.push_back(to_ordered_json(record));
    return array;
  } else {
    return shell::Json(std::forward<T>(value));
  }
}

template <typename T>
Answer answer(T&& value) {
  return to_answer_json(std::forward<T>(value));
}

template <typename T>
Answer answer(std::expected<T, CommandError> result) {
  if (!result) return std::unexpected(result.error().to_json());
  if constexpr (std::is_void_v<T>) {
    return shell::Json(nullptr);
  } else {
    return to_answer_json(std::move(*result));
  }
}

// A result whose error is the page's rejection value as it is (a text) or a record with its own
// JSON form (the platform's ErrorResponse); a result without a value answers null.
template <typename T, typename E>
requires(!std::is_same_v<E, CommandError>) Answer answer(std::expected<T, E> result) {
  if (!result) return std::unexpected(to_answer_json(std::move(result.error())));
  if constexpr (std::is_void_v<T>) {
    return shell::Json(nullptr);
  } else {
    return to_answer_json(std::move(*result));
  }
}

// get_file_content's rule: no text means the file is not readable text.
inline Answer answer_file_content(std::optional<std::string> content) {
  if (!content) return std::unexpected(shell::Json("UnsupportedFileType"));
  return shell::Json(std::move(*content));
}

}  // namespace varnu
