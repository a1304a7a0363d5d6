#pragma once
// Leak reports from the X, font and SDL libraries' own caches are not ours: the suppressions
// that every test program opening windows gives the sanitizer build.
namespace t2::test {
inline constexpr const char* SDL_LIBRARY_LEAKS =
    "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libfontconfig\nleak:libfreetype\nleak:libdbus\n"
    "leak:libGLX\nleak:libLLVM\nleak:libEGL\nleak:libgallium\nleak:libdrm\n";
}  // namespace t2::test
