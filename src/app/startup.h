#pragma once

namespace quarn::app {

// The start-up routine: returns only by ending the process.
int run(int argc, char** argv);

}  // namespace quarn::app
