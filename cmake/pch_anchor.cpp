// The one source of the targets that compile the precompiled headers the
// libraries and the test binaries share (cmake/Velmora.cmake). The test
// binaries' anchor is an executable, never run; nothing links the
// libraries' one.
int main() { return 0; }
