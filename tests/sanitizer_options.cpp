// Built into every test executable.

#if defined(__SANITIZE_THREAD__)
// Qt 5's QMutex is invisible to ThreadSanitizer, so it would report races inside
// Qt itself (QtTest's watchdog thread at exit, queued events). Check our own
// code only.
extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif
