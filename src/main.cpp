#include "app/startup.h"

int main(int argc, char** argv) { return quarn::app::run(argc, argv); }
