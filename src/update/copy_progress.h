// What a file copy tells whoever shows how far it has come.
#pragma once

#include "platform/win32.h"

class CopyProgress {
 public:
  // After each chunk is written, before the thread's windows are served.
  virtual void Copied(DWORD bytes) = 0;
  // Before any message of the copy, so that nothing stands over it.
  // Closing twice does nothing.
  virtual void Close() = 0;

 protected:
  ~CopyProgress() = default;
};
