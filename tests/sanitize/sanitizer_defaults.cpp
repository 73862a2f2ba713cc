// Defaults of the sanitizers for the instrumented test build (MAGICZNE_PARY_SANITIZE): stop at the
// first error, and look for leaks where a test asks (the long session does, after the game has
// shut down) rather than at exit, where the graphics library's own teardown (Mesa's GLX) drops a
// few objects once. The environment's ASAN_OPTIONS etc. still override these.
extern "C" {

const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=1:leak_check_at_exit=0"; }
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

}  // extern "C"
