// Under LeakSanitizer, the widget tests let through the third-party leaks
// listed in lsan-suppressions.txt, however they are started (ctest, by hand,
// a debugger). LSAN_OPTIONS, when set, still has the last word.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" NUMBRADO_LSAN_SUPPRESSIONS;
}
