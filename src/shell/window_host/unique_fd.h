#pragma once
#include "util/unique_fd.h"

namespace quarn::shell::window_host {
using util::UniqueFd;
}  // namespace quarn::shell::window_host
