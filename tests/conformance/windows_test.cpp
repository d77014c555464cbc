// Windows of a class of the program's own: the class is registered once and
// released; a window made hidden gets no WM_PAINT; once shown, WM_PAINT
// comes from the queue, stays there until the window has been painted, and
// comes again after InvalidateRect; UpdateWindow paints at once; a window
// is destroyed once. A minimised window stays so until it is restored.
#include "harness.h"
#include "platform/win32.h"

using namespace conformance;

namespace {

const char kClassName[] = "ConformancePaint";
int g_Paints = 0;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  ++g_Paints;
  PAINTSTRUCT paint;
  if (BeginPaint(window, &paint)) EndPaint(window, &paint);
  return 0;
}

WNDCLASSA CountingClass() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = CountingProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kClassName;
  return windowClass;
}

bool PaintWaits(HWND window) {
  MSG message;
  return PeekMessageA(&message, window, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
}

}  // namespace

CONFORMANCE_TEST(AWindowClassIsRegisteredOnce) {
  WNDCLASSA windowClass = CountingClass();
  EXPECT_SAME(RegisterClassA(&windowClass) != 0, true, -1);
  SetLastError(ERROR_SUCCESS);
  EXPECT_SAME(RegisterClassA(&windowClass) != 0, false, -1);
  EXPECT_SAME(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS), -1);
  EXPECT_SAME(UnregisterClassA(kClassName, windowClass.hInstance) != 0, true, -1);
  EXPECT_SAME(UnregisterClassA(kClassName, windowClass.hInstance) != 0, false, -1);
}

CONFORMANCE_TEST(PaintComesFromTheQueueUntilTheWindowIsPainted) {
  WNDCLASSA windowClass = CountingClass();
  if (!RegisterClassA(&windowClass)) {
    Failure(__FILE__, __LINE__, "the class was not registered");
    return;
  }
  HWND window = CreateWindowExA(WS_EX_TOPMOST, kClassName, "paint", WS_POPUP | WS_CAPTION, 10, 10, 200, 100,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  EXPECT_SAME(window != nullptr, true, -1);
  g_Paints = 0;
  EXPECT_SAME(PaintWaits(window), false, 0);  // hidden

  EXPECT_SAME(ShowWindow(window, SW_SHOW) != 0, false, 1);  // it was hidden
  EXPECT_SAME(ShowWindow(window, SW_SHOW) != 0, true, 1);
  MSG message;
  EXPECT_SAME(PeekMessageA(&message, window, WM_PAINT, WM_PAINT, PM_REMOVE) != FALSE, true, 2);
  EXPECT_SAME(message.message, static_cast<UINT>(WM_PAINT), 2);
  EXPECT_SAME(PaintWaits(window), true, 2);  // PM_REMOVE leaves it
  DispatchMessageA(&message);
  EXPECT_SAME(g_Paints, 1, 2);
  EXPECT_SAME(PaintWaits(window), false, 2);

  RECT part = {0, 0, 20, 20};
  EXPECT_SAME(InvalidateRect(window, &part, FALSE) != 0, true, 3);
  EXPECT_SAME(PaintWaits(window), true, 3);
  EXPECT_SAME(UpdateWindow(window) != 0, true, 3);
  EXPECT_SAME(g_Paints, 2, 3);
  EXPECT_SAME(PaintWaits(window), false, 3);

  EXPECT_SAME(DestroyWindow(window) != 0, true, 4);
  EXPECT_SAME(DestroyWindow(window) != 0, false, 4);
  EXPECT_SAME(UnregisterClassA(kClassName, windowClass.hInstance) != 0, true, 4);
}

// Every command but SW_HIDE shows a window. SW_MINIMIZE minimises it, and it
// stays so when it is shown with SW_SHOW, or hidden and shown again, until
// SW_RESTORE restores it. ShowWindow tells whether the window was visible
// before, and so does ShowWindowAsync for a window of the calling thread.
CONFORMANCE_TEST(AMinimisedWindowStaysSoUntilRestored) {
  WNDCLASSA windowClass = CountingClass();
  if (!RegisterClassA(&windowClass)) {
    Failure(__FILE__, __LINE__, "the class was not registered");
    return;
  }
  struct Step {
    int command;
    bool wasVisible, visible, minimised;
  } const steps[] = {
      {SW_MINIMIZE, false, true, true},  // made hidden: shown minimised
      {SW_SHOW, true, true, true},       // still minimised
      {SW_RESTORE, true, true, false},   // restored
      {SW_RESTORE, true, true, false},   // again: nothing changes
      {SW_MINIMIZE, true, true, true},   // shown: minimised
      {SW_MINIMIZE, true, true, true},   // again
      {SW_HIDE, true, false, true},      // hidden, still minimised
      {SW_SHOW, false, true, true},      // shown minimised
      {SW_HIDE, true, false, true},      // hidden again
      {SW_RESTORE, false, true, false},  // hidden: shown restored
      {SW_SHOW, true, true, false},      // stays restored
  };
  const int count = sizeof steps / sizeof steps[0];
  for (int async = 0; async < 2; ++async) {
    HWND window = CreateWindowExA(0, kClassName, "minimised", WS_POPUP | WS_CAPTION, 10, 10, 200, 100,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    EXPECT_SAME(window != nullptr, true, -1);
    for (int i = 0; i < count; ++i) {
      const Step &step = steps[i];
      int index = async * count + i;
      BOOL result = async ? ShowWindowAsync(window, step.command) : ShowWindow(window, step.command);
      EXPECT_SAME(result != FALSE, step.wasVisible, index);
      EXPECT_SAME(IsWindowVisible(window) != FALSE, step.visible, index);
      EXPECT_SAME(IsIconic(window) != FALSE, step.minimised, index);
    }
    DestroyWindow(window);
  }
  EXPECT_SAME(UnregisterClassA(kClassName, windowClass.hInstance) != 0, true, -1);
}
