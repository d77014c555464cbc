// The layer's shared state: the last error, the current front and the
// observer.
#include "layer.h"

#include <stdio.h>
#include <stdlib.h>

namespace layer {
namespace {

thread_local DWORD lastError = ERROR_SUCCESS;
Front *front = nullptr;
Observer *observer = nullptr;

}  // namespace

Front &ConsoleFront();  // console_front.cpp

Front &CurrentFront() {
  return front ? *front : ConsoleFront();
}
void SetFront(Front *f) {
  front = f;
}

Observer *CurrentObserver() {
  return observer;
}
void SetObserver(Observer *o) {
  observer = o;
}

std::recursive_mutex &StateLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::condition_variable_any &StateChanged() {
  static std::condition_variable_any changed;
  return changed;
}

bool Enter(const char *name, const char *path, std::initializer_list<uint64_t> args,
           std::initializer_list<const char *> texts) {
  std::lock_guard<std::recursive_mutex> guard(StateLock());
  if (!observer) return false;
  std::string p = path ? path : "";
  observer->Called(name, p, args, texts);
  DWORD error = ERROR_SUCCESS;
  if (!observer->ShouldFail(name, p, &error)) return false;
  lastError = error;
  return true;
}

}  // namespace layer

extern "C" {

DWORD GetLastError(void) {
  return layer::lastError;
}
void SetLastError(DWORD error) {
  layer::lastError = error;
}

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  if (layer::Observer *o = layer::CurrentObserver()) {
    o->DebugText(text);
    return;
  }
  // Without a debugger the text goes nowhere, as on Windows; a developer can
  // ask to see it.
  const char *show = getenv("UPDATER_DEBUG");
  if (show && *show) fprintf(stderr, "[debug] %s\n", text);
}

}  // extern "C"
