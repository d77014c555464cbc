// Inside the stand-in layer: the path translation, the front that shows
// windows to the user, and the observer through which the test control
// watches and steers the layer. The program itself runs with the console
// front and without an observer.
#pragma once

#include <stdint.h>

#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "winapi.h"

namespace layer {

// Turns a Windows-style path into the host's: both separators become '/',
// except a 0x5C that is the trail byte of a double-byte character of the
// system's code page, and a name that does not exist as written finds the
// entry that differs from it only in the case of ASCII letters, as on
// Windows. Every call that takes a path goes through it.
std::string HostPath(const char *path);

// The system's ANSI code page, which GetACP reports and the ANSI calls
// read their texts and paths in: 932 unless the test control sets another.
UINT AnsiCodePage();
void SetAnsiCodePage(UINT codePage);

// The user's display language, as GetUserDefaultUILanguage reports it: set
// by the test control, else Japanese, unless the environment's
// UPDATER_DISPLAY_LANGUAGE says en, zh or ko.
void SetDisplayLanguage(LANGID language);  // 0: the environment's

// True for a lead byte of the system's code page: the next byte belongs to
// the same character.
bool IsLeadByte(unsigned char c);

// The position of a path's last separator ('\\' or '/'), never the trail
// byte of a double-byte character; npos when it has none.
size_t LastSeparator(const std::string &path);
// True when the path's last character is a separator.
bool EndsInSeparator(const std::string &path);

// Conversions between a code page (CP_ACP for the system's) and UTF-16. A
// byte sequence without a character becomes U+FFFD, or fails a strict
// conversion; a character the code page lacks becomes '?'.
bool Widen(UINT codePage, const std::string &bytes, bool strict, std::u16string *wide);
std::u16string Widen(UINT codePage, const std::string &bytes);
std::string Narrow(UINT codePage, const std::u16string &wide, bool *usedDefault = nullptr);
std::string ToUtf8(const std::u16string &wide);

// A message box as the user sees it, with the bytes the ANSI call was given
// (for the Unicode call, its texts in the system's code page).
struct MessageBoxView {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT style;
  bool unicode;  // shown by MessageBoxW
  std::string textBytes;
  std::string captionBytes;
};

// A modal dialog as the user sees it: its title and its controls in
// template order.
struct DialogView {
  struct Control {
    int id;
    std::string className;
    std::u16string text;
  };
  std::u16string title;
  std::vector<Control> controls;
  bool unicode;  // made by DialogBoxParamW
};

// The folder browser as the user sees it.
struct BrowserView {
  std::u16string title;   // the text above the folder tree
  std::string selection;  // the selected folder's path; empty for none or a virtual item
  std::u16string edit;    // the edit field's text
  bool okEnabled;
  bool unicode;  // opened by SHBrowseForFolderW
};

// One thing the user does in the folder browser.
struct BrowserStep {
  enum Kind {
    Select,         // select the folder at `text`
    SelectVirtual,  // select an item that has no file-system path
    Type,           // put `text` in the edit field
    Ok,             // press OK; ignored while it is disabled
    Cancel,
    // The console's one way to answer: a name that resolves to a folder is
    // selected and OK pressed; one that does not goes to the callback as
    // an invalid name, as OK would send it.
    Submit,
  };
  Kind kind;
  std::string text;
};

// A window of a class the program registered itself, as the user sees it.
struct WindowView {
  HWND window;
  std::string className;
  std::u16string caption;
  HWND owner;
  DWORD style;
  DWORD exStyle;
  std::vector<std::u16string> texts;  // its child windows' texts, in the order they were made
  // The bar its last paint drew: the width filled in the highlight colour
  // out of the width filled in that colour and in the window colour
  // together; 0 of 0 before the first paint.
  int barFilled;
  int barWidth;
  bool unicode;  // of a class registered by RegisterClassW
};

// What the user sees: every window of the program goes through a front.
class Front {
 public:
  virtual ~Front() = default;
  virtual int MessageBox(const MessageBoxView &view) = 0;
  // The id of the control the user pressed in the dialog, or 0 for its
  // close box.
  virtual int DialogCommand(const DialogView &view) = 0;
  // EndDialog hid the dialog; the dialog was destroyed.
  virtual void DialogEnded(const DialogView &view) = 0;
  virtual void DialogDestroyed(const DialogView &view) = 0;
  // The browser opened; the user's next step in it; the browser closed with
  // the chosen path ("" when cancelled or the item has no path).
  virtual void BrowserOpened(const BrowserView &view) = 0;
  virtual BrowserStep NextBrowserStep(const BrowserView &view) = 0;
  virtual void BrowserClosed(const std::string &chosen) = 0;
  // A window of the program's own class was shown, painted, destroyed.
  // Fronts that do not show such windows leave these alone.
  virtual void WindowShown(const WindowView &) {}
  virtual void WindowPainted(const WindowView &) {}
  virtual void WindowDestroyed(const WindowView &) {}
};

// The console front is current unless a test installs another.
Front &CurrentFront();
void SetFront(Front *front);  // null restores the console front

// Watches and steers the layer; installed by the test control only.
class Observer {
 public:
  virtual ~Observer() = default;
  virtual void Called(const char *name, const std::string &path, std::initializer_list<uint64_t> args,
                      std::initializer_list<const char *> texts) = 0;
  // True when the call is to fail; *error is then its error code.
  virtual bool ShouldFail(const char *name, const std::string &path, DWORD *error) = 0;
  virtual void DebugText(const char *text) = 0;
  // A figure that replaces the file system's, when the observer has one.
  virtual bool ModulePath(std::string *path) = 0;
  virtual bool FreeSpace(uint64_t *bytes) = 0;
  // The name of the file system every volume has, as GetVolumeInformationA
  // reports it ("NTFS", "FAT32", ...).
  virtual bool FileSystemName(std::string *) { return false; }
  // A flush of the file at path is about to wait for the disk; called on
  // the flushing thread, without the layer's lock.
  virtual void Flushing(const std::string &) {}
  // The most a read of that file may bring, when the observer limits it.
  virtual bool ReadLimit(const std::string &path, DWORD *bytes) = 0;
  // A pause asked for: under an observer it takes no time. The clock, when
  // the observer keeps one of its own.
  virtual void Slept(DWORD milliseconds) = 0;
  virtual bool Clock(DWORD *now) = 0;
};

Observer *CurrentObserver();
void SetObserver(Observer *observer);

// Logs a call and tells whether the observer wants it to fail; when it does,
// the call's last error is already set. `texts` are the call's text
// arguments besides its path.
bool Enter(const char *name, const char *path, std::initializer_list<uint64_t> args = {},
           std::initializer_list<const char *> texts = {});

// Windows: a handle with a procedure, a class, a text and children, and
// the thread's queue. A window keeps its text in UTF-16, as Windows does;
// an ANSI window reads and takes it in the system's code page.
HWND CreateWindowWithProcedure(WNDPROC procedure, const char *className = "", HWND parent = nullptr,
                               int id = 0, const std::u16string &text = std::u16string(),
                               bool unicode = false);
void DestroyWindowHandle(HWND window);  // and its children
bool IsWindowHandle(HWND window);
bool IsUnicodeWindow(HWND window);
std::u16string WindowText(HWND window);
void SetWindowTextOf(HWND window, const std::u16string &text);
// The child of a window with that id, or null.
HWND ChildWithId(HWND parent, int id);
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the window another process's, as GetWindowThreadProcessId tells.
void SetWindowProcess(HWND window, DWORD processId);
bool PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ResetWindows();

// Dialog templates among the program's resources.
struct DialogTemplate {
  const char *name;
  const char *title;
  struct Control {
    int id;
    const char *className;
    const char *text;
  } controls[4];
  int controlCount;
};
const DialogTemplate *FindDialogTemplate(const char *name);

// The program's thread and a worker it starts share the layer's state: the
// handle table, the thread's message queue and the observer are used under
// this lock. Waits sleep on the condition, which is told when a thread
// ends or a message is posted.
std::recursive_mutex &StateLock();
std::condition_variable_any &StateChanged();

// A thread the program started, as its handle stands for it.
struct ThreadRecord {
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
};
HANDLE NewThreadHandle(const std::shared_ptr<ThreadRecord> &record);
// Null when the handle is not a thread's.
std::shared_ptr<ThreadRecord> ThreadOfHandle(HANDLE handle);

// Whether the thread's queue holds a message, or a shown window waits to
// be painted: what MsgWaitForMultipleObjectsEx wakes for.
bool InputWaits();
// Whether a message of that window and number waits in the queue.
bool QueueHolds(HWND window, UINT message);

// Handles still open in the process, and item lists not yet freed, for the
// test control's leak checks.
int OpenHandleCount();
int LiveItemCount();
void CloseAllHandles();
// Drops the attributes kept for files: files that a test removed and made
// outside the layer may reuse the inodes they were kept for.
void ForgetAllAttributes();

}  // namespace layer
