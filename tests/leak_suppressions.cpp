// Linked into the sanitized program and test suite, so their leak checks know this one
// however they are started (by CTest, by hand, with a filter).
//
// glibc's newlocale does not free the search path it builds from LOCPATH (42 bytes, once per
// run); the tests set LOCPATH to reach locales they generate themselves. The function is
// __argz_add_sep where the C library's debug symbols are installed and argz_add_sep where not;
// a suppression matches wherever its text occurs in the name, so this one takes both.

// The sanitizer runtime calls this function, by this name, for its built-in suppressions.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }
