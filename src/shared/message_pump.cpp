#include "message_pump.h"

#include "platform/win32.h"

void PumpOneMessage() {
  MSG message;
  if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void PumpWaitingMessages() {
  // Bounded, so that a window that posts to itself as it handles a message
  // cannot keep the program here for good.
  const int kMostAtOnce = 64;
  MSG message;
  for (int served = 0; served < kMostAtOnce && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++served) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}
