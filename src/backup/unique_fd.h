#pragma once
#include "util/unique_fd.h"

namespace quarn::backup {
using util::UniqueFd;
}  // namespace quarn::backup
