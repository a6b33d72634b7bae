#pragma once
// The loadable desktop backend, as its loader and the module agree on it.
namespace eng::sdl {

// The module's file, beside the binary.
inline constexpr const char* kBackendModuleFile = "swingmeter-desktop.so";
// Its entry: extern "C" const eng::DesktopBackend* swingmeter_desktop_backend(int version).
inline constexpr const char* kBackendModuleEntry = "swingmeter_desktop_backend";
// Raised whenever eng::DesktopBackend changes: a module of another build
// answers null instead of being called through a different table.
inline constexpr int kBackendModuleVersion = 1;

}  // namespace eng::sdl
