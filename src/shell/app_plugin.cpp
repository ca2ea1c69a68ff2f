/*
 * Each known operation is answered before invoke returns true; for an unknown one it returns false
 * and leaves the responder unused.
 */
#include "shell/app_plugin.h"

namespace quarn::shell {

bool AppPlugin::invoke(std::string_view operation, const Json&, const Caller&,
                       Responder& respond) {
  if (operation == "version") respond(Outcome::success(QUARN_VERSION));
  else if (operation == "name") respond(Outcome::success("Quarn"));
  else if (operation == "identifier") respond(Outcome::success(identifier_));
  else return false;
  return true;
}

}  // namespace quarn::shell
