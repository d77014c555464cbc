// The test control of the stand-in layer, linked into tests only: scripted
// answers instead of a person, a transcript of every window, the debug
// output, a log of the OS calls with their arguments, injected failures,
// figures that replace the machine's, and a reset between tests.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "winapi.h"

namespace testctl {

// Puts the layer in its starting state: the scripted front with an empty
// script, empty logs, no faults, no replaced figures, no step watcher
// (file_steps.h) and code page 932 as the system's. Handles a test left
// open are closed.
void Reset();

// The system's ANSI code page, as GetACP reports it: 932, 1252, 936, 949,
// 950 or 65001 (UTF-8).
void SetCodePage(UINT codePage);

// The user's display language, as GetUserDefaultUILanguage reports it:
// 0x0411 (Japanese) unless set.
void SetDisplayLanguage(LANGID language);

// The script: what the user does, in order. Answer() queues the answer to
// the next message box (a button id) or the dialog (the command id; 0 is
// the close box). The browser steps queue what the user does in the folder
// browser. A message box with only an OK button answers IDOK by itself
// when the next entry is not an answer. A window whose turn finds no fitting
// entry answers as one that could not be shown (0, the close box, a
// cancelled browser), and a browser step found where an answer is due, or
// the reverse, is reported by ScriptErrors().
void Answer(int answer);
void BrowserSelect(const std::string &folder);
void BrowserSelectVirtual();  // an item without a file-system path
void BrowserType(const std::string &text);
void BrowserOk();
void BrowserCancel();
// The console's one step: a name that resolves to a folder is selected
// and OK pressed; one that does not is refused as an invalid name.
void BrowserSubmit(const std::string &text);
const std::vector<std::string> &ScriptErrors();

// Runs `action` while each message box is up, before it is answered: what
// the system may do while a box waits for the player, as asking every
// window whether the session may end. Null runs nothing.
void WhileMessageBoxesWait(void (*action)());

// One window the program showed, or a change to one. The texts are in the
// system's code page, as the ANSI calls take them (a message box's exactly
// as the ANSI call was given them); the shown texts are what the screen
// shows, in UTF-16.
struct Window {
  // "MessageBox", "Dialog" (shown, waiting for the user), "DialogEnded"
  // (hidden by EndDialog), "DialogDestroyed", "Browser" (opened),
  // "BrowserClosed", "Window" (one of the program's own class shown; its
  // texts one a line as the text), "WindowDestroyed"
  std::string kind;
  HWND owner;
  std::string caption;  // a dialog's or the browser's title
  std::string text;     // the dialog's install-folder field; the folder the browser chose
  UINT style;
  int answer;
  int openHandles;    // files and searches open while it was shown
  std::string group;  // the dialog's group box caption
  bool unicode;       // shown by a Unicode call
  std::u16string shownCaption;
  std::u16string shownText;
  std::u16string shownGroup;
  std::vector<std::u16string> shownControls;  // a dialog's controls in template order
};
const std::vector<Window> &Transcript();
// The kinds of the transcript's entries, in order.
std::vector<std::string> TranscriptKinds();

// A window of the program's own class, each time it was shown, painted or
// destroyed, as it looked then.
struct WindowEvent {
  std::string kind;  // "Shown", "Painted", "Destroyed"
  HWND window;
  std::string className;
  std::string caption;  // in the system's code page
  HWND owner;
  DWORD style;
  DWORD exStyle;
  std::vector<std::string> texts;  // its child windows' texts, in order, in the system's code page
  int barFilled;                   // the bar painted last: filled width
  int barWidth;                    // out of this; 0 of 0 before any
  bool unicode;                    // of a class registered by RegisterClassW
  std::u16string shownCaption;
  std::vector<std::u16string> shownTexts;
};
const std::vector<WindowEvent> &WindowEvents();

const std::vector<std::string> &DebugOutput();

// One OS call: its name, the path it concerned (the file a handle was opened
// for), and its other arguments in order.
struct Call {
  std::string name;
  std::string path;
  std::vector<uint64_t> args;
  std::vector<std::string> texts;  // the call's other text arguments, in order
};
const std::vector<Call> &Calls();
// The calls of one name, in order.
std::vector<Call> CallsNamed(const std::string &name);

// Makes a call fail with `error`: every call of that name whose path
// contains `pathPart` (any path when empty), or only the nth such call
// (counted from 1) when nth is not 0.
void Fail(const std::string &name, const std::string &pathPart = "", int nth = 0,
          DWORD error = ERROR_ACCESS_DENIED);

// Makes the first `count` such calls fail with `error`, and the later ones
// succeed, as a file that a scanner holds for a moment.
void FailFirst(const std::string &name, const std::string &pathPart, int count, DWORD error);

// Every read of a file whose path contains `pathPart` succeeds with at most
// `bytes` bytes, as a read of a file that shrank after its size was taken.
void ShortenReads(const std::string &pathPart, DWORD bytes);

// The program's own path, as GetModuleFileNameA reports it.
void SetModulePath(const std::string &path);

// The free bytes available to the caller, as GetDiskFreeSpaceExA reports them.
void SetFreeSpace(uint64_t bytes);

// The file system every volume reports to GetVolumeInformationA, such as
// "FAT32"; empty for the host's own.
void SetFileSystemName(const std::string &name);

// The clock GetTickCount reads: from `start`, `step` milliseconds later at
// each reading, and later by each pause the program takes. Without it the
// clock is the machine's; pauses take no time either way.
void UseClock(DWORD start, DWORD step);

// A window of the thread with its procedure (and a class name, by which
// FindWindowA finds it), and posting to it: the message waits in the
// thread's queue until the program pumps it.
HWND CreateWindowWithProcedure(WNDPROC procedure, const char *className = "");
bool PostMessageTo(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// At the start of each flush's wait for the disk (on whatever thread
// flushes), the message is posted to the window, and the flush waits until
// the program's thread has taken it from the queue, or 5 s have passed: a
// program that serves its windows while it flushes takes it at once.
void PostDuringFlushes(HWND window, UINT message);

// A window of another process, with that process id: a running updater's,
// or another program's, as a second start of the program finds them. It
// is made hidden; a message sent to it is answered with 0.
HWND CreateWindowOfProcess(DWORD processId, const char *className = "");

// Handles (files and searches) open at the moment, and the browser's item
// lists not yet freed.
int OpenHandles();

}  // namespace testctl
