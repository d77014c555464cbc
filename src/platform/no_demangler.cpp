// update.exe only. When an exception escapes, the C++ runtime's terminate
// handler writes the exception's type to standard error before it aborts,
// and to name that type it links in the whole demangler (with a printf
// behind it): some 75 KB, a third of the program. A GUI program has no
// standard error to read, so the name stays mangled: this takes the
// demangler's place, and the process still ends exactly as before.
#include <cstddef>

extern "C" char *__cxa_demangle(const char *mangled, char *buffer, std::size_t *length, int *status) {
  (void)mangled;
  (void)buffer;
  (void)length;
  if (status) *status = -2;  // "not a valid name": the caller prints it as it is
  return nullptr;
}
