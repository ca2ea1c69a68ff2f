#include "app/app_handle.h"

namespace quarn::app {

AppHandleSlot APP_HANDLE;

}  // namespace quarn::app
