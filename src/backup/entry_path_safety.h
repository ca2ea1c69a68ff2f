#pragma once
// Whether an entry name of an archive may be unpacked below the staging
// folder: it must stay inside it whatever system reads the name.
#include <string_view>

namespace quarn::backup {

// Unsafe: empty, holds a NUL, absolute ("/" or "\" first), a drive ("C:") or
// UNC ("\\server") prefix, or a ".." that climbs above the top. Both "/" and
// "\" separate parts; "." parts are ignored.
bool is_safe_entry_name(std::string_view raw_name);

}  // namespace quarn::backup
