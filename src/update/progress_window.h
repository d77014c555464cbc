// The window that shows how far a large update has come: a line saying
// whether the update files are being checked or copied, the file at hand
// with its place in the list, a bar with the share of all the bytes read
// so far (the check's and the copy's), and under it the bytes the stage at
// hand has done of the update's, with the time left once it can be told.
// It has no owner
// and no close box, stays on top like the program's messages, and is
// painted through the message pump the copy runs between chunks.
#pragma once

#include "platform/win32.h"
#include "shared/screen_text.h"
#include "update/copy_progress.h"
#include "update/progress_amount.h"

class ProgressWindow : public CopyProgress {
 public:
  ProgressWindow() = default;
  ~ProgressWindow() { Close(); }
  ProgressWindow(const ProgressWindow &) = delete;
  ProgressWindow &operator=(const ProgressWindow &) = delete;

  enum Stage { Checking, Copying };

  // Makes the window, centred on the screen, for an update of fileBytes,
  // whose files are read twice when they are checked first; at the stage
  // Copying, it appears with the first StartFile. False when it could not
  // be made: the update then goes on without it.
  bool Open(const OwnText &caption, ULONGLONG fileBytes, bool checked);
  bool IsOpen() const { return window_ != nullptr; }
  void ShowStage(Stage stage);
  // The file whose copy starts now: its name and its place (from 1) among
  // count files.
  void StartFile(const char *name, int place, int count);
  void Copied(DWORD bytes) override;
  void Close() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HWND window) const;
  int FilledWidth() const;
  void ShowAmount(DWORD now);

  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  HWND stageText_ = nullptr;
  HWND fileText_ = nullptr;
  HWND amountText_ = nullptr;
  bool visible_ = false;
  ULONGLONG fileBytes_ = 0;    // the update's
  ULONGLONG totalBytes_ = 0;   // the bar's: the file bytes, twice when checked
  ULONGLONG copiedBytes_ = 0;  // the bar's so far
  ULONGLONG stageStart_ = 0;   // the bar's bytes when the stage at hand began
  DWORD startedAt_ = 0;        // when the window appeared, by GetTickCount
  DWORD amountShownAt_ = 0;
  ProgressAmount amountShown_{0, 0, kNoEstimate};  // the line under the bar, as last set
  bool amountSet_ = false;
  int shownWidth_ = 0;      // the filled width last asked to be painted
  DWORD paintAskedAt_ = 0;  // when it was asked, by GetTickCount
  RECT barFrame_ = {};
  RECT barInside_ = {};  // the filled and the empty part together
};
