#include "app/startup.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/signal_set.hpp>

#include "app/app_handle.h"
#include "app/commands.h"
#include "app/data_folder.h"
#include "app/library_lock.h"
#include "app/restore_at_start.h"
#include "app/second_start.h"
#include "auto_backup/auto_backup_loop.h"
#include "clicker_server/server_control.h"
#include "backup/backup_commands.h"
#include "bible_index/bible_index_commands.h"
#include "db/migrations.h"
#include "lyrics_search/lyrics_commands.h"
#include "sync/sync_session_commands.h"
#include "media_import/media_import_commands.h"
#include "media_import/stale_imports.h"
#include "shell/app_plugin.h"
#include "shell/asset_pack.h"
#include "shell/opener/opener_plugin.h"
#include "shell/bridge/bridge_server.h"
#include "shell/dialog/dialog_plugin.h"
#include "shell/dialog/dialog_service.h"
#include "shell/event_hub.h"
#include "shell/event_plugin.h"
#include "shell/global_shortcut/global_shortcut_plugin.h"
#include "shell/runtime.h"
#include "shell/shell.h"
#include "shell/shell_config.h"
#include "shell/sql/sql_plugin.h"
#include "shell/window_host/window_host.h"
#include "shell/window_host/window_plugin.h"
#include "shell/window_registry.h"
#include "updater/relaunch.h"
#include "updater/updater_plugin.h"
#include "updater/updater_settings.h"
#include "util/embedded_files.h"

namespace quarn::app {
namespace {

constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;
constexpr std::uint16_t kDefaultBridgePort = 17891;
// How long the end of the program waits for a job still running.
constexpr auto kExitGrace = std::chrono::milliseconds(300);

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

[[noreturn]] void fatal(const std::string& message, int code = 1) {
  std::cerr << "quarn: " << message << "\n";
  std::exit(code);
}

std::uint16_t port_from_env(const char* name, std::uint16_t fallback) {
  auto text = env(name);
  if (!text) return fallback;
  char* end = nullptr;
  long v = std::strtol(text->c_str(), &end, 10);
  if (*end != '\0' || v < 1 || v > 65535) fatal(std::string(name) + " must be a port number from 1 to 65535");
  return static_cast<std::uint16_t>(v);
}

// Builds the compiled-in configuration on a short-lived thread with an 8 MiB
// stack, waiting for it to finish.
shell::ShellConfig build_context_on_big_stack() {
  struct Job {
    std::optional<shell::ShellConfig> config;
    std::string error;
  } job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextThreadStackBytes);
  pthread_t thread;
  int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        try {
          j->config = shell::build_generated_context();
        } catch (const std::exception& e) {
          j->error = e.what();
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal("unable to create thread with 8MiB stack: " + std::string(std::strerror(rc)));
  pthread_join(thread, nullptr);
  if (!job.config) {
    std::cerr << "quarn: building the shell configuration failed: " << job.error << "\n";
    std::exit(101);
  }
  return std::move(*job.config);
}

std::filesystem::path default_profile_dir() {
  if (auto p = env("QUARN_PROFILE_DIR")) return *p;
  if (auto cache = env("XDG_CACHE_HOME")) return std::filesystem::path(*cache) / "quarn" / "webview";
  if (auto home = env("HOME")) return std::filesystem::path(*home) / ".cache" / "quarn" / "webview";
  return std::filesystem::temp_directory_path() / "quarn-webview";
}

shell::AssetPack load_ui_assets() {
  auto files = util::embedded_files(quarn_asset_pack, quarn_asset_pack_count);
  auto embedded = files.empty() ? shell::AssetPack{} : shell::AssetPack::parse(files.front().bytes);
  auto dir = env("QUARN_UI_DIR");
  if (!dir) return embedded;
  // A development UI folder replaces the pages; the Bible texts are not part
  // of a UI build, so they still come from the embedded pack.
  auto pack = shell::AssetPack::from_directory(*dir);
  pack.adopt_missing(embedded, "/bible/");
  return pack;
}

// The setup hook: keeps the application handle for host code that emits
// events, and starts the automatic backup task, exactly once per process.
bool app_setup(const std::shared_ptr<const AppHandle>& handle, shell::Runtime& runtime,
               std::shared_ptr<auto_backup::AutoBackupLoop>& backup_task) {
  APP_HANDLE.store(handle);
  if (!backup_task) backup_task = auto_backup::auto_backup_loop(runtime);
  return true;
}

}  // namespace

int run(int argc, char** argv) {
  // First in, last out: a requested restart happens after everything below has closed.
  updater::Relaunch relaunch(argc, argv);
  const auto started_at = std::chrono::steady_clock::now();
  // 1. The migration list, before touching the disk.
  auto migrations = db::database_migrations();

  // 2. The data folder, and this process's hold on it before anything there
  // is touched: a second copy would swap a restore in under the first one's
  // open database and delete its imports in progress. A folder that cannot be
  // made is not fatal here (db_uri reports it later), and holds nothing to
  // protect.
  const LibraryLock library_lock = LibraryLock::take(app_root_dir());
  if (library_lock.outcome() == LockOutcome::busy) return hand_over_to_running_copy(app_root_dir());

  // 3. A staged restore, before any database connection exists.
  if (auto error = apply_pending_restore()) {
    std::cerr << "pending backup restore failed: " << *error << "\n";
  }

  // The temporary files of imports a kill cut short, before any window can
  // start a new one (a restore above may also have brought some back).
  media_import::remove_stale_import_files(media_import::default_media_folder());

  // 4. The database URL, the key of the migration list.
  const std::string database_url = sqlite_db_uri(app_root_dir() / "quarn.db");

  // 5. The shell and its plug-ins, in order (those not built yet are absent).
  shell::Runtime runtime(4);
  // A backup or an import still running when the window closes is not waited
  // for: the process ends, as after a kill, and the next start removes what it
  // left (an update's restart still happens).
  runtime.on_work_outlives_exit(kExitGrace, [&relaunch] {
    std::cerr << "quarn: ending with work still running; the next start cleans up after it\n";
    relaunch.end_process_now();
  });
  shell::EventHub events;
  shell::WindowRegistry windows;
  auto config = build_context_on_big_stack();  // 6.

  // The shell needs a display for its windows; without one it cannot start.
  if (!env("DISPLAY") && !env("WAYLAND_DISPLAY")) {
    fatal("no graphical display: Quarn needs an X11 display (DISPLAY is not set)");
  }

  const bool test_mode = env("QUARN_TEST_MODE") == std::optional<std::string>("1");
  const std::uint16_t bridge_port = port_from_env("QUARN_BRIDGE_PORT", kDefaultBridgePort);
  std::optional<std::uint16_t> devtools_port;
  if (test_mode && env("QUARN_DEVTOOLS_PORT")) devtools_port = port_from_env("QUARN_DEVTOOLS_PORT", 0);

  shell::window_host::WindowHostOptions host_options;
  host_options.chromium_path = env("QUARN_CHROMIUM").value_or("/usr/bin/chromium");
  host_options.profile_dir = default_profile_dir();
  host_options.base_url = "http://localhost:" + std::to_string(bridge_port) + "/";
  host_options.devtools_port = devtools_port;
  // The bridge holds its answers until the first window's scripts are in
  // place (set below, once the bridge exists).
  std::function<void()> open_bridge_answers;
  host_options.open_first_page = [&open_bridge_answers] {
    if (open_bridge_answers) open_bridge_answers();
  };
  shell::window_host::WindowHost window_host(host_options, windows, events);

  shell::Shell shell(config.permissions);
  // Plug-in order: dialog, opener, process, global-shortcut, updater, sql;
  // the shell's own groups (event, app, window, webview) follow.
  auto dialogs = shell::dialog::make_dialog_service();
  shell.add_plugin(std::make_unique<shell::dialog::DialogPlugin>(*dialogs, runtime));
  shell.add_plugin(std::make_unique<shell::opener::OpenerPlugin>(
      config.opener_scope, shell::opener::launcher_from_environment(), runtime));
  shell.add_plugin(std::make_unique<updater::ProcessPlugin>(relaunch, runtime));
  shell.add_plugin(std::make_unique<shell::global_shortcut::GlobalShortcutPlugin>(events));
  updater::ProgramFileInstaller program_installer(relaunch.program());
  shell.add_plugin(std::make_unique<updater::UpdaterPlugin>(
      std::make_shared<const updater::Updater>(updater::updater_settings(config), program_installer), runtime, events));
  {
    std::map<std::string, std::vector<db::Migration>> by_url;
    by_url.emplace(database_url, migrations);
    shell.add_plugin(std::make_unique<shell::sql::SqlPlugin>(std::move(by_url)));
  }
  shell.add_plugin(std::make_unique<shell::EventPlugin>(events));
  shell.add_plugin(std::make_unique<shell::AppPlugin>(config.identifier));
  shell.add_plugin(shell::window_host::make_window_plugin(window_host, runtime));
  shell.add_plugin(shell::window_host::make_webview_plugin(window_host, runtime));

  auto assets = load_ui_assets();
  // The Bible index is written by the host on a connection of its own, from the packed
  // book files; the windows hear how far it has come.
  shell::AssetPack bible_files;
  bible_files.adopt_missing(assets, "/bible/");
  auto bible_indexer = std::make_shared<bible_index::BibleIndexer>(
      (app_root_dir() / "quarn.db").string(), bible_index::packed_books(std::move(bible_files)),
      [&events](const bible_index::IndexProgress& progress) {
        events.emit(bible_index::kProgressEvent, {{"done", progress.done}, {"total", progress.total}}, "");
      });

  auto commands = build_command_table(runtime);
  bible_index::add_bible_index_commands(commands, bible_indexer);
  backup::BackupServices backup_services{*dialogs, [&runtime](std::function<void()> work) { runtime.spawn(std::move(work)); }, {}, {}};
  backup::add_backup_commands(commands, backup_services);
  lyrics_search::add_lyrics_search_commands(commands, lyrics_search::lyrics_service_settings(config));
  sync::add_sync_session_commands(commands);
  media_import::MediaImportServices media_services{*dialogs};
  media_import::add_media_import_commands(commands, media_services);
  shell.set_command_handler([&commands](std::string_view name, const shell::Json& args,
                                        const shell::Caller& caller, shell::Responder& respond) {
    return commands.dispatch(name, args, caller, respond);
  });

  // 7. The bridge, the windows, the setup hook and the event loop.
  std::error_code ec;
  std::filesystem::path media_scope = std::filesystem::weakly_canonical(app_root_dir() / "media", ec);
  if (ec) media_scope = std::filesystem::absolute(app_root_dir() / "media");

  boost::asio::io_context bridge_io;
  shell::bridge::BridgeOptions bridge_options;
  bridge_options.port = bridge_port;
  // Test mode may admit loopback stand-ins of the outside services (update
  // site, sync backend) that a test build of the UI is pointed at.
  bridge_options.content_security_policy =
      test_mode ? config.content_security_policy(bridge_port, env("QUARN_TEST_CONNECT_SRC").value_or(""))
                : config.content_security_policy(bridge_port);
  bridge_options.media_scope = media_scope;
  // A second start of the program finds the token in the lock file and asks
  // for the operator window over this route.
  const std::string raise_token = new_raise_token();
  bridge_options.raise_token = raise_token;
  bridge_options.raise_main_window = [&runtime, &window_host] {
    runtime.post_main([&window_host] {
      try {
        window_host.show("main");
        window_host.set_focus("main");
      } catch (const std::exception& e) {
        std::cerr << "quarn: the operator window could not be raised: " << e.what() << "\n";
      }
    });
  };
  // Chromium is launched straight onto the first window's page, which must
  // wait for that window's scripts.
  const bool launch_on_main_page = !config.windows.empty() && config.windows.front().label == "main";
  bridge_options.hold_answers = launch_on_main_page;
  // In test mode the first call of the main page is reported, which times a
  // cold start up to the page's first script.
  auto first_main_call = std::make_shared<std::once_flag>();
  shell::bridge::BridgeServer bridge(
      bridge_io, bridge_options, assets, windows, events,
      [&shell, test_mode, started_at, first_main_call](const shell::Caller& caller, std::string command,
                                                       shell::Json args, shell::Responder respond) {
        if (test_mode && caller.window_label == "main") {
          std::call_once(*first_main_call, [&] {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_at);
            std::cerr << "quarn: first call from the main page after " << ms.count() << " ms\n";
          });
        }
        shell.invoke(caller, command, args, std::move(respond));
      });
  try {
    library_lock.publish(bridge.start(), raise_token);
  } catch (const std::exception& e) {
    fatal(std::string("the shell could not start its bridge on port ") + std::to_string(bridge_port) + ": " + e.what());
  }
  open_bridge_answers = [&bridge] { bridge.open_answers(); };
  auto bridge_guard = boost::asio::make_work_guard(bridge_io);
  std::vector<std::thread> bridge_threads;
  for (int i = 0; i < 2; ++i) bridge_threads.emplace_back([&bridge_io] { bridge_io.run(); });

  window_host.on_destroyed([&runtime](const std::string& label) {
    if (label == "main") runtime.post_main([&runtime] { runtime.stop(); });
  });
  // Files dropped on any window wait in the dropped list until the UI asks for them.
  window_host.on_file_drop([&runtime](std::function<void()> work) { runtime.post_main(std::move(work)); },
                           [&events, &media_services](const std::string& label,
                                                      const std::vector<std::filesystem::path>& paths) {
                             media_import::media_drop_listener(media_services.dropped, events, label, paths);
                           });
  try {
    window_host.start(launch_on_main_page ? config.windows.front().url : std::string());
    for (const auto& w : config.windows) {
      shell::window_host::WindowSpec window;
      window.label = w.label;
      window.url = w.url;
      window.title = w.title;
      window.width = w.width;
      window.height = w.height;
      window_host.create(window);
    }
  } catch (const std::exception& e) {
    fatal(std::string("the shell could not open its windows: ") + e.what());
  }
  // Whatever became of the first window, nothing waits on the bridge any more.
  bridge.open_answers();

  // Ctrl+C or a stop from the session ends the program the orderly way, so
  // Chromium is closed and waited for instead of left running.
  boost::asio::signal_set stop_signals(runtime.main_context(), SIGINT, SIGTERM);
  stop_signals.async_wait([&runtime](const boost::system::error_code& ec, int) {
    if (!ec) runtime.stop();
  });

  std::shared_ptr<auto_backup::AutoBackupLoop> backup_task;
  app_setup(std::make_shared<const AppHandle>(events), runtime, backup_task);
  runtime.run_main_loop();
  clicker::end_clicker_server();
  if (backup_task) backup_task->stop();
  // A build in flight ends at its next transaction (the next start begins it again),
  // before the event hub it reports to goes away.
  bible_indexer->stop();

  bridge.stop();
  bridge_guard.reset();
  bridge_io.stop();
  for (auto& t : bridge_threads) t.join();
  return 0;
}

}  // namespace quarn::app
