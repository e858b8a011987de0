// Leaks of third-party libraries that LeakSanitizer is told to ignore, linked into the program and every test
// program (an object of its own: from a static library the linker would never pick it up). Only libraries that
// keep memory for the life of the process and never free it belong here; a leak of ours is never suppressed.
extern "C" const char* __lsan_default_suppressions() {
    // The session bus connection that SDL's audio and video start-up open (to raise a thread's priority, to ask
    // for the screen saver) is never freed by the library.
    return "leak:libdbus-1.so\n";
}
