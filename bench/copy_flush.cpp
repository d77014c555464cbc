// Windows' own copy of a file, for the Wine copy benchmark to hold update.exe
// against: CopyFileA onto the target, then the target's bytes put on the
// disk with FlushFileBuffers, as update.exe puts its copy there before it
// ends. Prints the milliseconds both took together, timed with
// QueryPerformanceCounter.
//
//   copy_flush.exe SOURCE TARGET
//
// Exits with 1, saying why, when the copy or the flush fails.
#include <stdio.h>
#include <windows.h>

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: copy_flush SOURCE TARGET\n");
    return 2;
  }
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CopyFileA(argv[1], argv[2], FALSE)) {
    fprintf(stderr, "copy_flush: CopyFileA failed, error %lu\n", GetLastError());
    return 1;
  }
  HANDLE target =
      CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "copy_flush: cannot open the copy, error %lu\n", GetLastError());
    return 1;
  }
  BOOL flushed = FlushFileBuffers(target);
  DWORD error = GetLastError();
  CloseHandle(target);
  QueryPerformanceCounter(&end);
  if (!flushed) {
    fprintf(stderr, "copy_flush: FlushFileBuffers failed, error %lu\n", error);
    return 1;
  }
  printf("%.0f\n", (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart);
  return 0;
}
