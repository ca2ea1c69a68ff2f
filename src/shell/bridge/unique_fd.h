#pragma once
#include "util/unique_fd.h"

namespace quarn::shell::bridge {
using util::UniqueFd;
}  // namespace quarn::shell::bridge
