// Races inside third-party libraries that ThreadSanitizer is told to ignore, linked like the LeakSanitizer
// suppressions into the program and every test program. Only code that is not ours belongs here, so that a
// report left is a race of ours.
extern "C" const char* __tsan_default_suppressions() {
    // Mesa's software GL driver (llvmpipe, under Xvfb and LIBGL_ALWAYS_SOFTWARE) renders on threads of its own,
    // synchronised in ways the tool does not see; the loader and dispatch libraries are Mesa's too.
    return "race:swrast_dri.so\n"
           "race:kms_swrast_dri.so\n"
           "race:libgallium\n"
           "race:libGLX_mesa.so\n"
           "race:libglapi.so\n"
           "race:libLLVM\n"
           "called_from_lib:swrast_dri.so\n"
           "called_from_lib:kms_swrast_dri.so\n"
           "thread:swrast_dri.so\n";
}

// A report ends the process at once, as the other sanitizers' findings do (-fno-sanitize-recover): left to run on,
// the process only fails at its normal exit, which a forked side of a test (ended by _exit) never reaches, so its
// race was printed and the test passed. TSAN_OPTIONS can still say otherwise.
extern "C" const char* __tsan_default_options() { return "halt_on_error=1"; }
