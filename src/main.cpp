/*
 * Tunes the allocator before the application starts, then returns the application's exit code.
 */
#include "app/startup.h"
#include "util/allocator_tuning.h"

int main(int argc, char** argv) {
  quarn::util::tune_allocator();
  return quarn::app::run(argc, argv);
}
