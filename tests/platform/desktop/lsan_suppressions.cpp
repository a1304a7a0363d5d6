// Leak reports from the X, font and SDL libraries' own caches are not ours; the sanitizer
// build reads these suppressions from the test program itself.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libfontconfig\nleak:libfreetype\nleak:libdbus\n"
         "leak:libGLX\nleak:libLLVM\nleak:libEGL\nleak:libgallium\nleak:libdrm\n";
}
