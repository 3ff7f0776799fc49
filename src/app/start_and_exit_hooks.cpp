// The program's start and exit hooks (the dynamic loader calls them through a pointer), in
// code compiled with control-flow protection. The C library's own hooks in its start files are
// not compiled so on every system, and a program marked as protected (the linker's IBT and
// SHSTK marks) must have a branch target at every place called through a pointer. Its
// initialisation and cleanup run from the init and fini arrays, so these have nothing to do.
extern "C" void acpower_start_hook() {}
extern "C" void acpower_exit_hook() {}
