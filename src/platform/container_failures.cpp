// update.exe only. The standard containers report their failures through
// a few functions of the C++ runtime, which all live in one object of it:
// linking any one brings every standard exception class with it, and with
// them a second, copy-on-write implementation of std::string, some 50 KB.
// The only failure this program's strings, lists and vectors can meet is
// memory exhaustion (a length error would need a string of gigabytes, and
// no position the program gives is out of range), and that is what each of
// these reports, as the allocation itself would.
#include <new>

namespace std {

void __throw_bad_alloc() {
  throw std::bad_alloc();
}

void __throw_bad_array_new_length() {
  throw std::bad_alloc();
}

void __throw_length_error(const char *) {
  throw std::bad_alloc();
}

void __throw_logic_error(const char *) {
  throw std::bad_alloc();
}

void __throw_out_of_range(const char *) {
  throw std::bad_alloc();
}

void __throw_out_of_range_fmt(const char *, ...) {
  throw std::bad_alloc();
}

}  // namespace std
