// Holds a mutex: GtkDialogs::mutex_ guards the start of the GTK thread and
// the outcome of loading GTK on it.
#include "shell/dialog/gtk_dialogs.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace quarn::shell::dialog {
namespace {

// The few GTK and GLib entry points used, looked up by name at run time.
// Widgets are opaque pointers here; constants are GTK 3's.
using Widget = void;
using GSList = struct GSListNode {
  // The order of the fields must match GLib's own list node, because take_strings walks nodes that
  // GLib allocated.
  void* data;
  GSListNode* next;
};
constexpr int kActionOpen = 0, kActionSave = 1, kActionSelectFolder = 2;
constexpr int kResponseAccept = -3, kResponseCancel = -6;
constexpr int kButtonsOk = 1;
constexpr int kDialogModal = 1;

// Each signature has to agree with the C function that load binds to it; the cast in bind hides a
// mismatch from the compiler. GTK's gboolean is an int here.
struct GtkApi {
  int (*init_check)(int*, char***);
  void (*main)();
  void (*main_quit)();
  unsigned (*idle_add)(int (*)(void*), void*);
  Widget* (*file_chooser_dialog_new)(const char*, void*, int, const char*, ...);
  void (*set_select_multiple)(Widget*, int);
  void (*set_do_overwrite_confirmation)(Widget*, int);
  void (*set_current_name)(Widget*, const char*);
  int (*set_current_folder)(Widget*, const char*);
  void* (*file_filter_new)();
  void (*file_filter_set_name)(void*, const char*);
  void (*file_filter_add_pattern)(void*, const char*);
  void (*add_filter)(Widget*, void*);
  GSList* (*get_filenames)(Widget*);
  GSList* (*get_uris)(Widget*);
  void (*slist_free)(GSList*);
  void (*g_free)(void*);
  int (*dialog_run)(Widget*);
  void (*widget_destroy)(Widget*);
  void (*window_set_title)(Widget*, const char*);
  void (*window_set_keep_above)(Widget*, int);
  Widget* (*message_dialog_new)(void*, int, int, int, const char*, ...);
  int (*events_pending)();
  int (*main_iteration)();
};

template <class F>
bool bind(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

// Answers "" when every entry point was found.
std::string load(GtkApi& api) {
  // The library is left open, since the slots of `api` point into it.
  void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return "Native dialogs are unavailable: GTK 3 could not be loaded.";
  // The chain stops at the first missing name and leaves later slots null, so `api` may be used
  // only after load has answered "".
  bool all = bind(library, "gtk_init_check", api.init_check) && bind(library, "gtk_main", api.main) &&
             bind(library, "gtk_main_quit", api.main_quit) && bind(library, "g_idle_add", api.idle_add) &&
             bind(library, "gtk_file_chooser_dialog_new", api.file_chooser_dialog_new) &&
             bind(library, "gtk_file_chooser_set_select_multiple", api.set_select_multiple) &&
             bind(library, "gtk_file_chooser_set_do_overwrite_confirmation", api.set_do_overwrite_confirmation) &&
             bind(library, "gtk_file_chooser_set_current_name", api.set_current_name) &&
             bind(library, "gtk_file_chooser_set_current_folder", api.set_current_folder) &&
             bind(library, "gtk_file_filter_new", api.file_filter_new) &&
             bind(library, "gtk_file_filter_set_name", api.file_filter_set_name) &&
             bind(library, "gtk_file_filter_add_pattern", api.file_filter_add_pattern) &&
             bind(library, "gtk_file_chooser_add_filter", api.add_filter) &&
             bind(library, "gtk_file_chooser_get_filenames", api.get_filenames) &&
             bind(library, "gtk_file_chooser_get_uris", api.get_uris) &&
             bind(library, "g_slist_free", api.slist_free) && bind(library, "g_free", api.g_free) &&
             bind(library, "gtk_dialog_run", api.dialog_run) &&
             bind(library, "gtk_widget_destroy", api.widget_destroy) &&
             bind(library, "gtk_window_set_title", api.window_set_title) &&
             bind(library, "gtk_window_set_keep_above", api.window_set_keep_above) &&
             bind(library, "gtk_message_dialog_new", api.message_dialog_new) &&
             bind(library, "gtk_events_pending", api.events_pending) &&
             bind(library, "gtk_main_iteration", api.main_iteration);
  if (!all) return "Native dialogs are unavailable: this GTK 3 lacks a needed function.";
  return {};
}

// Takes over the list: each text is copied before it is freed, then the nodes are freed on their
// own. A null list gives an empty vector.
std::vector<std::string> take_strings(const GtkApi& api, GSList* list) {
  std::vector<std::string> out;
  for (GSList* node = list; node; node = node->next) {
    out.emplace_back(static_cast<const char*>(node->data));
    api.g_free(node->data);
  }
  api.slist_free(list);
  return out;
}

// Keeps GTK on one thread, because GTK 3 is not made for calls from several. That thread starts
// with the first dialog and runs the main loop; callers post their work to it as idle callbacks
// and block on a future until the answer arrives.
class GtkDialogs final : public DialogBackend {
 public:
  ~GtkDialogs() override {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) {
      // An empty error means the main loop is running and has to be told to quit, or join would
      // wait forever. After a failed start the thread ends by itself and needs only the join.
      if (ready_error_.empty()) {
        // Posted and not called directly, so that main_quit runs on the GTK thread. The pointer to
        // api_ stays valid because the join comes before the members are destroyed.
        api_.idle_add([](void* api) { static_cast<GtkApi*>(api)->main_quit(); return 0; }, &api_);
        thread_.join();
      } else {
        thread_.join();
      }
    }
  }

  DialogAnswer open(const OpenOptions& options) override {
    return run_answer([this, options] {
      const int action = options.directory ? kActionSelectFolder : kActionOpen;
      // The arguments after the action are pairs of button label and response id, closed by a null
      // pointer; "_" marks the shortcut letter.
      Widget* dialog = api_.file_chooser_dialog_new(options.title.c_str(), nullptr, action, "_Cancel",
                                                    kResponseCancel, "_Open", kResponseAccept, nullptr);
      api_.set_select_multiple(dialog, options.multiple ? 1 : 0);
      // The path is taken whole as the starting folder, whereas save splits its path into folder
      // and name.
      if (!options.default_path.empty()) api_.set_current_folder(dialog, options.default_path.c_str());
      add_filters(dialog, options.filters);
      return finish(dialog);
    });
  }

  DialogAnswer save(const SaveOptions& options) override {
    return run_answer([this, options] {
      Widget* dialog = api_.file_chooser_dialog_new(options.title.c_str(), nullptr, kActionSave, "_Cancel",
                                                    kResponseCancel, "_Save", kResponseAccept, nullptr);
      api_.set_do_overwrite_confirmation(dialog, 1);
      // A proposed path names a file that usually does not exist yet: open
      // its folder and propose its name.
      const std::filesystem::path proposed = options.default_path;
      // "/data/out.zip" opens /data and proposes "out.zip"; a bare "out.zip" sets only the name,
      // and "/data/" only the folder.
      if (proposed.has_parent_path()) api_.set_current_folder(dialog, proposed.parent_path().c_str());
      if (proposed.has_filename()) api_.set_current_name(dialog, proposed.filename().c_str());
      add_filters(dialog, options.filters);
      return finish(dialog);
    });
  }

  std::string message(const MessageOptions& options) override {
    DialogAnswer answer = run_answer([this, options] {
      // These are GTK's message types: 0 is info, 1 warning and 3 error; 2 is its question type,
      // which MessageKind does not have.
      const int type = options.kind == MessageKind::info ? 0 : options.kind == MessageKind::warning ? 1 : 3;
      // The text goes through "%s" because GTK treats this argument as a printf format, and a "%"
      // in the message would be read as a directive.
      Widget* dialog = api_.message_dialog_new(nullptr, kDialogModal, type, kButtonsOk, "%s",
                                               options.message.c_str());
      api_.window_set_title(dialog, options.title.c_str());
      api_.window_set_keep_above(dialog, 1);
      // The response is ignored: pressing OK and closing the window both count as closed.
      api_.dialog_run(dialog);
      destroy(dialog);
      return DialogAnswer{};
    });
    return answer.error;
  }

 private:
  void add_filters(Widget* dialog, const std::vector<FileFilter>& filters) {
    for (const FileFilter& filter : filters) {
      void* gtk_filter = api_.file_filter_new();
      api_.file_filter_set_name(gtk_filter, filter.name.c_str());
      for (const std::string& extension : filter.extensions) {
        // The extension comes without its dot, so "zip" becomes "*.zip" and "quarn.zip" becomes
        // "*.quarn.zip".
        api_.file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
      }
      // The chooser takes ownership of the filter, so it is not released here.
      api_.add_filter(dialog, gtk_filter);
    }
  }

  DialogAnswer finish(Widget* dialog) {
    api_.window_set_keep_above(dialog, 1);
    DialogAnswer answer;
    // Any other response, such as Cancel or a closed window, leaves the picks empty, which
    // DialogAnswer reads as cancelled.
    if (api_.dialog_run(dialog) == kResponseAccept) {
      std::vector<std::string> paths = take_strings(api_, api_.get_filenames(dialog));
      if (!paths.empty()) {
        for (auto& path : paths) answer.picks.push_back({std::move(path), true});
      } else {
        // A location GTK cannot name as a local file.
        for (auto& uri : take_strings(api_, api_.get_uris(dialog))) answer.picks.push_back({std::move(uri), false});
      }
    }
    // Must come after the picks are read, since they are asked from the dialog itself.
    destroy(dialog);
    return answer;
  }

  // Runs inside a callback on the GTK thread, where the main loop cannot turn until the callback
  // returns; pending events are therefore handled here.
  void destroy(Widget* dialog) {
    api_.widget_destroy(dialog);
    while (api_.events_pending()) api_.main_iteration();  // let the window actually close
  }

  // Starts the GTK thread once; answers "" when GTK is running there.
  std::string ensure_started() {
    // Held until the start has succeeded or failed, so a second caller waits for the outcome and
    // does not meet a half-filled api_.
    std::lock_guard lock(mutex_);
    // A joinable thread marks that a start was tried. Its outcome is kept, so a failed load is
    // reported again and not retried.
    if (thread_.joinable()) return ready_error_;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
      // Returns before a thread exists and stores nothing, so the next call looks at the
      // environment again.
      return "Native dialogs need a graphical display, and none is set (DISPLAY).";
    }
    std::promise<std::string> ready;
    std::future<std::string> started = ready.get_future();
    thread_ = std::thread([this, &ready] {
      std::string error = load(api_);
      if (error.empty() && !api_.init_check(nullptr, nullptr)) {
        error = "Native dialogs are unavailable: GTK could not open the display.";
      }
      // Must come before main, which returns only after main_quit; otherwise started.get() would
      // never finish. The error is passed as a copy because the next line still tests it.
      ready.set_value(error);
      if (error.empty()) api_.main();
    });
    ready_error_ = started.get();
    return ready_error_;
  }

  // Runs `show` on the GTK thread and waits for its answer.
  DialogAnswer run_answer(std::function<DialogAnswer()> show) {
    // Stopping here on an error keeps the code below from calling through empty slots of api_.
    if (std::string error = ensure_started(); !error.empty()) return DialogAnswer{{}, error};
    struct Request {
      std::function<DialogAnswer()> show;
      std::promise<DialogAnswer> done;
    };
    // Ownership travels through the C callback as a raw pointer, and the unique_ptr inside the
    // callback takes it back and frees it.
    auto* request = new Request{std::move(show), {}};
    // Fetched before idle_add, because from then on the GTK thread may already have finished and
    // deleted the request.
    std::future<DialogAnswer> answer = request->done.get_future();
    api_.idle_add(
        [](void* data) {
          std::unique_ptr<Request> owned(static_cast<Request*>(data));
          owned->done.set_value(owned->show());
          return 0;  // run once
        },
        request);
    // Blocks until the dialog has closed. Calling this from the GTK thread would hang, as that
    // thread would wait for its own callback.
    return answer.get();
  }

  std::mutex mutex_;
  std::thread thread_;
  // Empty both before a start and after a good one; whether thread_ is joinable tells the two
  // apart.
  std::string ready_error_;
  // Filled on the GTK thread before `ready` is set and only read afterwards, so callers use it
  // without the lock once ensure_started has succeeded.
  GtkApi api_{};
};

}  // namespace

// Creating the backend does not load GTK yet; the first dialog does.
std::unique_ptr<DialogBackend> make_gtk_dialogs() { return std::make_unique<GtkDialogs>(); }

}  // namespace quarn::shell::dialog
