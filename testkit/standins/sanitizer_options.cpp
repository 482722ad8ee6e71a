// The leak checker hangs under the user-mode emulator; ownership is counted by the stand-ins instead.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() { return "detect_leaks=0"; }
