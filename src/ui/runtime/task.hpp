#pragma once
// Tasks are data: `update` returns one, the runtime runs it, and every kind
// except a widget operation answers exactly one message.

#include <any>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/message.hpp"
#include "ui/operation.hpp"

namespace ui {

// The result of a blocking job: the job's value, or the runtime's failure text
// when the job threw ("task 3 panicked with message \"...\"").
template <class T>
using Joined = std::expected<T, std::string>;

// Decode-heavy jobs (covers, page loads, information rows) share a limit of
// about one running per core; the rest wait in a queue. Every job still
// answers once.
enum class Lane { Blocking, Heavy };

struct FileFilter {
  std::string name;                     // shown to the user, e.g. "Manga files"
  std::vector<std::string> extensions;  // without dot, e.g. {"cbz", "zip"}
};

enum class DialogKind { PickFolder, PickFile, SaveFile };

struct DialogRequest {
  DialogKind kind = DialogKind::PickFolder;
  std::string title;
  std::optional<FileFilter> filter;  // at most one
  std::string default_name;          // save dialogs only
};

// The chosen path, or none when the dialog was dismissed.
using DialogAnswer = std::optional<std::filesystem::path>;

// What an in-task step decides: a ready answer, or one blocking job whose
// result is mapped to the answer.
class Step {
 public:
  using Erased = std::shared_ptr<void>;

  static Step answer(Message message);

  // `work` runs on the blocking pool; `map` turns its value (or the failure
  // text) into the message.
  template <class Work, class Map>
  static Step blocking(Work work, Map map, Lane lane = Lane::Blocking) {
    using T = std::invoke_result_t<Work&>;
    static_assert(!std::is_void_v<T>, "a blocking job must return a value");
    return erased(
        lane,
        [w = std::move(work)]() mutable -> Erased {
          return std::make_shared<T>(w());
        },
        [m = std::move(map)](Joined<Erased> r) mutable -> Message {
          if (!r) return m(Joined<T>(std::unexpect, std::move(r.error())));
          return m(Joined<T>(std::in_place, std::move(*static_cast<T*>(r->get()))));
        });
  }

  static Step erased(Lane lane, std::function<Erased()> work,
                     std::function<Message(Joined<Erased>)> map);

  // Read by the runtime.
  std::optional<Message> ready;
  Lane lane = Lane::Blocking;
  std::function<Erased()> work;
  std::function<Message(Joined<Erased>)> map;
};

class Task {
 public:
  enum class Kind { None, Batch, Immediate, Job, Operation, WindowSize, Dialog };

  Task();  // none

  static Task none();
  static Task batch(std::vector<Task> tasks);
  // Delivered on the next turn of the loop.
  static Task done(Message message);
  // Runs in the toolkit and answers nothing.
  static Task operation(ui::Operation op);
  // Answers map(width, height) of the window's current size.
  static Task window_size(std::function<Message(float width, float height)> map);

  // A blocking job with no in-task step: `work` runs on the blocking pool
  // (or the heavy lane); `map` gets its value or the failure text.
  template <class Work, class Map>
  static Task job(Work work, Map map, Lane lane = Lane::Blocking) {
    Step step = Step::blocking(std::move(work), std::move(map), lane);
    return steps([step = std::move(step)] { return step; });
  }
  // In-task steps on a worker thread that end with a ready answer or hand one
  // job to the blocking pool. An exception thrown here (not in the blocking
  // job) has no answer to map to: it is reported on standard error.
  static Task steps(std::function<Step()> in_task);
  // Work done entirely in the task on a worker thread.
  static Task perform(std::function<Message()> in_task);

  // Shows the dialog on the main thread without blocking the loop, then runs
  // the task `then` builds from the answer.
  static Task dialog(DialogRequest request, std::function<Task(DialogAnswer)> then);

  // Inspection (tests, and the runtime).
  Kind kind() const;
  const std::vector<Task>& tasks() const;  // Batch; empty otherwise
  const Message* message() const;          // Immediate; else null
  const ui::Operation* operation() const;  // Operation; else null
  const DialogRequest* dialog_request() const;  // Dialog; else null

  struct Node;
  const Node* node() const { return node_.get(); }

 private:
  explicit Task(std::shared_ptr<const Node> node);
  std::shared_ptr<const Node> node_;  // null for none
};

}  // namespace ui
