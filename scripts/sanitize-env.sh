# Sourced: sanitize_env sets the run-time options of the sanitizer build (build-asan): halt on the
# first error of either sanitizer, report leaks but those of third-party libraries. Dynamic TLS is
# not tracked: the Firebird client unloads its plugins at exit, and LeakSanitizer's tracer then
# crashed reading their thread-local blocks.
sanitize_env() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0:allocator_may_return_null=1:intercept_tls_get_addr=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0
}
