/*
 * Builds the rows for the three sign-in commands and joins them to the credential store. Each row
 * holds a factory that takes the call's arguments and returns a body; the body, once run, opens
 * the entry and hands it to the matching function of the session store. The rows share nothing but
 * the opener, which is copied into each of them.
 */
#include "sync/sync_session_commands.h"

#include "app/data_folder.h"
#include "shell/arguments.h"
#include "sync/file_credential.h"

namespace quarn::sync {
namespace {

constexpr const char* kSave = "sync_session_save";

// Opens the entry, answering the store's text when that fails, then runs the body.
template <typename Body>
shell::Outcome with_entry(const CredentialOpener& open, Body body) {
  std::unique_ptr<CredentialStore> entry;
  try {
    // Only the opening is guarded here. A CredentialError from the body would pass straight
    // through, so the bodies turn store failures into outcomes themselves.
    entry = open(sync_session_entry());
  } catch (const CredentialError& e) {
    return shell::Outcome::failure(e.what());
  }
  return body(*entry);
}

}  // namespace

std::filesystem::path credential_folder(const std::filesystem::path& data_root) {
  return data_root / "credentials";
}

CredentialOpener data_folder_credentials() {
  return [](const CredentialEntry& entry) {
    return open_file_credential(credential_folder(app::app_root_dir()), entry);
  };
}

SyncSessionKeychainDto read_sync_session_save_args(const shell::Json& args) {
  const shell::Json& session = shell::require_object(args, "session", kSave);
  return {shell::require_string(session, "refreshToken", kSave), shell::require_string(session, "userId", kSave)};
}

void add_sync_session_commands(app::CommandTable& table, CredentialOpener open) {
  table.add({"sync_session_load", app::RunsOn::main_thread, [open](const shell::Json&) -> app::CommandBody {
               return [open] { return with_entry(open, [](CredentialStore& e) { return sync_session_load(e); }); };
             }});
  table.add({kSave, app::RunsOn::main_thread, [open](const shell::Json& args) -> app::CommandBody {
               // Arguments are read while the body is being built, so a bad call throws before the
               // entry is opened. The body keeps its own copy of the session.
               return [open, session = read_sync_session_save_args(args)] {
                 return with_entry(open, [&](CredentialStore& e) { return sync_session_save(e, session); });
               };
             }});
  table.add({"sync_session_clear", app::RunsOn::main_thread, [open](const shell::Json&) -> app::CommandBody {
               return [open] { return with_entry(open, [](CredentialStore& e) { return sync_session_clear(e); }); };
             }});
}

}  // namespace quarn::sync
