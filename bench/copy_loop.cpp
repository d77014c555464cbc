// The plain copy loop, for the Wine copy benchmark to hold update.exe
// against: with a window on the screen, the source is read 65,532 bytes at
// a time (ReadFile) and each chunk written (WriteFile) into a new file
// beside the target, one waiting message is served after every chunk
// (PeekMessageA, TranslateMessage, DispatchMessageA), the new file is put
// on the disk once at its end (FlushFileBuffers) and moved over the target
// in one rename (MoveFileExA). Nothing else: no check, no progress, no
// retries. Prints the milliseconds from the source's open to the rename,
// timed with QueryPerformanceCounter; the window is made before that.
//
//   copy_loop.exe SOURCE TARGET
//
// The new file is TARGET with ".new" after it. Exits with 1, saying which
// call failed, when any does; the new file is then removed.
#include <stdio.h>
#include <string.h>
#include <windows.h>

namespace {

const DWORD kChunkBytes = 65532;
char g_Chunk[kChunkBytes];

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND ShowAWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = "CopyLoop";
  if (!RegisterClassA(&windowClass)) return nullptr;
  HWND window = CreateWindowExA(0, "CopyLoop", "copy loop", WS_OVERLAPPED | WS_CAPTION, CW_USEDEFAULT,
                                CW_USEDEFAULT, 360, 140, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

void PumpOneMessage() {
  MSG message;
  if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

int Failed(const char *call, HANDLE source, HANDLE target, const char *newPath) {
  DWORD error = GetLastError();
  if (source != INVALID_HANDLE_VALUE) CloseHandle(source);
  if (target != INVALID_HANDLE_VALUE) CloseHandle(target);
  if (newPath) DeleteFileA(newPath);
  fprintf(stderr, "copy_loop: %s failed, error %lu\n", call, error);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: copy_loop SOURCE TARGET\n");
    return 2;
  }
  char newPath[MAX_PATH];
  if (strlen(argv[2]) + sizeof ".new" > sizeof newPath) {
    fprintf(stderr, "copy_loop: the target's path is too long\n");
    return 2;
  }
  strcpy(newPath, argv[2]);
  strcat(newPath, ".new");
  HWND window = ShowAWindow();
  if (!window) return Failed("CreateWindowExA", INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, nullptr);

  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  HANDLE source = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (source == INVALID_HANDLE_VALUE)
    return Failed("CreateFileA (the source)", source, INVALID_HANDLE_VALUE, nullptr);
  HANDLE target =
      CreateFileA(newPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (target == INVALID_HANDLE_VALUE) return Failed("CreateFileA (the new file)", source, target, nullptr);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(source, &size)) return Failed("GetFileSizeEx", source, target, newPath);
  ULONGLONG remaining = static_cast<ULONGLONG>(size.QuadPart);
  while (remaining != 0) {
    DWORD wanted = remaining < kChunkBytes ? static_cast<DWORD>(remaining) : kChunkBytes;
    DWORD read = 0, written = 0;
    if (!ReadFile(source, g_Chunk, wanted, &read, nullptr) || read == 0)
      return Failed("ReadFile", source, target, newPath);
    if (!WriteFile(target, g_Chunk, read, &written, nullptr) || written != read)
      return Failed("WriteFile", source, target, newPath);
    remaining -= read;
    PumpOneMessage();
  }
  CloseHandle(source);
  source = INVALID_HANDLE_VALUE;
  if (!FlushFileBuffers(target)) return Failed("FlushFileBuffers", source, target, newPath);
  CloseHandle(target);
  target = INVALID_HANDLE_VALUE;
  if (!MoveFileExA(newPath, argv[2], MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Failed("MoveFileExA", source, target, newPath);
  QueryPerformanceCounter(&end);
  DestroyWindow(window);
  printf("%.0f\n", (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart);
  return 0;
}
