#include "app/startup.h"

namespace quarn::app {

int run(int, char**) { return 0; }

}  // namespace quarn::app
