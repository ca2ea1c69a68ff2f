#pragma once
// The sign-in store's rows of the host command table. Each call opens the
// entry afresh, so a store changed behind our back is always read as it is now.
#include <filesystem>
#include <functional>
#include <memory>

#include "app/commands.h"
#include "sync/credential_store.h"
#include "sync/sync_session_store.h"

namespace quarn::sync {

// Opens one entry; throws CredentialError when the store cannot be opened.
using CredentialOpener = std::function<std::unique_ptr<CredentialStore>(const CredentialEntry&)>;

// The private folder of the data folder that holds the credential files.
std::filesystem::path credential_folder(const std::filesystem::path& data_root);

// File credentials under the data root, resolved afresh at every open.
CredentialOpener data_folder_credentials();

// Reads {session: {refreshToken, userId}}; a missing or ill-typed key throws
// shell::ArgumentError before any work.
SyncSessionKeychainDto read_sync_session_save_args(const shell::Json& args);

void add_sync_session_commands(app::CommandTable& table, CredentialOpener open = data_folder_credentials());

}  // namespace quarn::sync
