// The sanitizer build reads these suppressions from the test program itself.
#include "platform/desktop/sdl_leaks.h"

extern "C" const char* __lsan_default_suppressions() { return t2::test::SDL_LIBRARY_LEAKS; }
