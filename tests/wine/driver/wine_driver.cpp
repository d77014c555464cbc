// The end-to-end test driver: starts the program, waits for each of its
// windows, writes what the window shows to a transcript and answers it as a
// script says. The suite compares the transcript with the expected one.
//
//   wine_driver.exe PROGRAM SCRIPT TRANSCRIPT [ARGUMENT...]
//   wine_driver.exe --code-page    prints the system's ANSI code page
//
// The ARGUMENTs follow the program's path on its command line, as a
// shortcut's would give them: bare, or in double quotes where they are
// empty or hold a space or a tab.
//
// The script (UTF-8) holds one command a line; lines starting with '#' are
// notes:
//   window [SECONDS]
//                wait for the program's next new window and describe it,
//                with the earlier windows still shown beside it; a wait
//                for a long copy may give its longest time (20 s unless
//                given)
//   show         describe the current window again
//   press ID     press the current window's button ID (the WM_COMMAND that
//                the button sends when it is clicked); a disabled or
//                missing button is an error
//   close        the current window's close box (SC_CLOSE)
//   select NAME  folder browser: expand the selected folder and select its
//                subfolder NAME, as a click in the tree does
//   shot FILE    write a picture of the current window to FILE (BMP)
//   pause MS     let the program run on for MS milliseconds
//   freeze MS    stop the program's first thread for MS milliseconds
//                (SuspendThread), as a machine that stalls stops it, then
//                let it run on: its clock goes on meanwhile
//   hold PATH    hold the file open without sharing it, as a running game
//                holds its own files, until the driver ends
//   scan MS PATH hold the file open as a virus scanner does when a file has
//                been closed (for reading, sharing reading and writing but
//                not deleting) and let go of it MS milliseconds later, while
//                the script goes on; the transcript says when it was let go
//                of and whether the path still names the held file
//   minimize     minimize the current window, as the shell does (the
//                program's dialogs have no button for it)
//   second [FOLDER]
//                start the program a second time, as a player's second
//                click on it does, and wait for it to end; write its exit
//                code, whether anything changed in the program's folder
//                and in FOLDER meanwhile, and the foreground window after
//                it. A window of the second one, or a new one of the first
//                while it runs, is an error
//   kill [FOLDER]
//                end the program at once, as a crash or the task manager
//                ends it (TerminateProcess), and write the names in FOLDER
//                that begin with '~': the new copies it left half written
//   start        start the program again from its folder, as the player
//                does after it was ended; the windows from here on are
//                the new one's
//   exit         wait for the program to end and write its exit code; done
//                after the last line too; scans still held are then let
//                go of in their time
// A window that appears where the script expects none, and a wait longer
// than 20 seconds (or than a window command gives), are errors: the
// transcript says so, the program is ended, and the driver exits with 1.
// Otherwise it exits with 0. Every line of the transcript goes to the
// standard error too, after the milliseconds since the driver started, so
// that a run's log shows its timing.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "folder_listing.h"
#include "folder_tree.h"
#include "picture.h"
#include "scan_hold.h"
#include "transcript.h"
#include "utf8.h"
#include "window_report.h"

namespace {

const DWORD kWaitMs = 20000;
const DWORD kPollMs = 50;
const UINT kReplyTimeoutMs = 5000;
const UINT kDriverGaveUp = 99;
// The exit code of a program the script kills, as the task manager gives.
const UINT kKilled = 1;

struct Run {
  Transcript *transcript;
  std::string program;  // the program's path, and its folder, where it starts
  std::string folder;
  std::string arguments;  // after the path on its command line
  HANDLE process = nullptr;
  HANDLE thread = nullptr;  // the program's first thread
  DWORD processId = 0;
  ScanHolds scans;
  std::vector<HWND> handled;  // the windows the script has taken, in order
  HWND current = nullptr;
};

BOOL CALLBACK AddWindowOfProcess(HWND window, LPARAM lParam) {
  auto *found = reinterpret_cast<std::pair<DWORD, std::vector<HWND> *> *>(lParam);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == found->first && IsWindowVisible(window)) found->second->push_back(window);
  return TRUE;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
  std::vector<HWND> windows;
  std::pair<DWORD, std::vector<HWND> *> found(processId, &windows);
  EnumWindows(AddWindowOfProcess, reinterpret_cast<LPARAM>(&found));
  return windows;
}

HWND NewWindow(const Run &run) {
  for (HWND window : VisibleWindowsOf(run.processId))
    if (std::find(run.handled.begin(), run.handled.end(), window) == run.handled.end()) return window;
  return nullptr;
}

bool HasEnded(HANDLE process) {
  return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// One step of a wait: scans whose time is up are let go of first, so that
// a window seen after a release line appeared after the release.
void WaitAMoment(Run &run) {
  run.scans.LetGoOfDue(*run.transcript);
  Sleep(kPollMs);
}

// Waits until the window's thread has handled what was sent before, so
// that the window is in the state its program left it in.
void Settle(HWND window) {
  DWORD_PTR ignored;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &ignored);
}

bool Fail(Run &run, const std::string &why) {
  run.transcript->Line("error " + why);
  TerminateProcess(run.process, kDriverGaveUp);
  WaitForSingleObject(run.process, kWaitMs);
  return false;
}

bool FailOnNewWindow(Run &run, HWND window) {
  Settle(window);
  run.transcript->Line("unexpected window");
  Describe(*run.transcript, window);
  return Fail(run, "a window appeared where the script expects none");
}

bool TakeNewWindow(Run &run, DWORD longestWaitMs) {
  for (DWORD waited = 0; waited < longestWaitMs; waited += kPollMs) {
    if (HWND window = NewWindow(run)) {
      Settle(window);
      Describe(*run.transcript, window);
      // Earlier windows that are still on the screen beside it.
      for (HWND earlier : run.handled)
        if (IsWindow(earlier) && IsWindowVisible(earlier))
          run.transcript->Line("  beside " + Quoted(TextOf(earlier)));
      run.handled.push_back(window);
      run.current = window;
      return true;
    }
    if (HasEnded(run.process)) {
      DWORD code = 0;
      GetExitCodeProcess(run.process, &code);
      return Fail(run, "the program ended (exit " + std::to_string(static_cast<int>(code)) +
                           ") before its next window");
    }
    WaitAMoment(run);
  }
  return Fail(run, "no new window within the time");
}

bool Press(Run &run, const std::string &argument) {
  int id = atoi(argument.c_str());
  Control button;
  if (!FindControl(run.current, id, &button)) return Fail(run, "no button " + argument);
  if (!button.enabled) return Fail(run, "button " + argument + " is disabled");
  PostMessageA(run.current, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button.window));
  return true;
}

bool SelectFolder(Run &run, const std::string &name) {
  HWND tree = FindWindowExW(run.current, nullptr, L"SysTreeView32", nullptr);
  if (!tree || !SelectChild(tree, name)) return Fail(run, "no folder " + Quoted(name) + " in the tree");
  Settle(run.current);
  return true;
}

bool WaitForExit(Run &run) {
  for (DWORD waited = 0; !HasEnded(run.process); waited += kPollMs) {
    if (HWND window = NewWindow(run)) return FailOnNewWindow(run, window);
    if (waited >= kWaitMs) return Fail(run, "the program did not end");
    WaitAMoment(run);
  }
  DWORD code = 0;
  GetExitCodeProcess(run.process, &code);
  run.transcript->Line("exit " + std::to_string(static_cast<int>(code)));
  return true;
}

// Starts the program from its own folder, as the user opens it from the
// folder the update came in; its windows are the ones the script takes
// from here on.
bool StartProgram(Run &run) {
  std::string commandLine = "\"" + run.program + "\"" + run.arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(run.program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      run.folder.c_str(), &startup, &started)) {
    run.transcript->Line("error cannot start the program, error " + std::to_string(GetLastError()));
    return false;
  }
  if (run.process) CloseHandle(run.process);
  if (run.thread) CloseHandle(run.thread);
  run.process = started.hProcess;
  run.thread = started.hThread;
  run.processId = started.dwProcessId;
  run.handled.clear();
  run.current = nullptr;
  return true;
}

// Ends the program where it stands, with no chance to clean up, and names
// what it left in the folder under a new copy's name.
bool KillProgram(Run &run, const std::string &folder) {
  if (!TerminateProcess(run.process, kKilled) && !HasEnded(run.process))
    return Fail(run, "cannot end the program, error " + std::to_string(GetLastError()));
  if (WaitForSingleObject(run.process, kWaitMs) != WAIT_OBJECT_0) return Fail(run, "the program did not end");
  if (folder.empty()) return true;
  std::string left;
  for (const std::string &name : NamesIn(folder))
    if (name[0] == '~') left += " " + Quoted(name);
  run.transcript->Line("  left" + (left.empty() ? " nothing" : left));
  return true;
}

// Holds a file open without sharing it, as a running game holds its own
// files, until the driver ends.
bool HoldFile(Run &run, const std::string &path) {
  run.transcript->Line("hold " + Quoted(path));
  HANDLE file = CreateFileW(FromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  return file != INVALID_HANDLE_VALUE || Fail(run, "cannot hold " + Quoted(path));
}

// scan MS PATH
bool ScanFile(Run &run, const std::string &argument) {
  size_t space = argument.find(' ');
  if (space == std::string::npos) return Fail(run, "scan needs a time and a path");
  std::string path = argument.substr(space + 1);
  DWORD milliseconds = static_cast<DWORD>(atoi(argument.c_str()));
  run.transcript->Line("scan " + std::to_string(milliseconds) + " " + Quoted(path));
  return run.scans.Take(path, milliseconds) || Fail(run, "cannot scan " + Quoted(path));
}

// The program's thread stands still while the driver's wait goes on, scans
// let go of in their time.
bool Freeze(Run &run, DWORD milliseconds) {
  if (SuspendThread(run.thread) == static_cast<DWORD>(-1))
    return Fail(run, "cannot stop the program's thread, error " + std::to_string(GetLastError()));
  DWORD started = GetTickCount();
  while (GetTickCount() - started < milliseconds) WaitAMoment(run);
  ResumeThread(run.thread);
  return true;
}

bool Minimize(Run &run) {
  ShowWindow(run.current, SW_MINIMIZE);
  Settle(run.current);
  return IsIconic(run.current) || Fail(run, "the window did not minimize");
}

// The window in front of the screen, and whose it is.
std::string Foreground(const Run &run) {
  HWND window = GetForegroundWindow();
  if (!window) return "none";
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  std::string line = Quoted(TextOf(window)) + " class " + ClassOf(window);
  if (processId != run.processId) line += " of another program";
  if (IsIconic(window)) line += " minimized";
  return line;
}

bool StopSecond(Run &run, HANDLE second, const std::string &why) {
  TerminateProcess(second, kDriverGaveUp);
  WaitForSingleObject(second, kWaitMs);
  CloseHandle(second);
  return Fail(run, why);
}

// second [FOLDER]: a second start of the program from its own folder while
// the first runs.
bool StartSecond(Run &run, const std::string &folder) {
  std::vector<std::string> folders(1, run.folder);
  if (!folder.empty()) folders.push_back(folder);
  std::vector<std::string> before;
  for (const std::string &watched : folders) before.push_back(FolderListing(watched));

  std::string commandLine = "\"" + run.program + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(run.program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      run.folder.c_str(), &startup, &started))
    return Fail(run, "cannot start the program a second time, error " + std::to_string(GetLastError()));
  CloseHandle(started.hThread);
  HANDLE second = started.hProcess;
  for (DWORD waited = 0; !HasEnded(second); waited += kPollMs) {
    std::vector<HWND> shown = VisibleWindowsOf(started.dwProcessId);
    if (!shown.empty()) {
      Settle(shown[0]);
      run.transcript->Line("window of the second start");
      Describe(*run.transcript, shown[0]);
      return StopSecond(run, second, "the second start showed a window");
    }
    if (HWND window = NewWindow(run)) {
      Settle(window);
      run.transcript->Line("unexpected window");
      Describe(*run.transcript, window);
      return StopSecond(run, second, "a window appeared where the script expects none");
    }
    if (waited >= kWaitMs) return StopSecond(run, second, "the second start did not end");
    WaitAMoment(run);
  }
  DWORD code = 0;
  GetExitCodeProcess(second, &code);
  CloseHandle(second);
  run.transcript->Line("  exit " + std::to_string(static_cast<int>(code)));
  for (size_t i = 0; i < folders.size(); ++i)
    run.transcript->Line("  " + Quoted(folders[i]) +
                         (FolderListing(folders[i]) == before[i] ? " unchanged" : " changed"));
  if (run.current) Settle(run.current);
  run.transcript->Line("  foreground " + Foreground(run));
  return true;
}

bool Perform(Run &run, const std::string &command, const std::string &argument) {
  if (command == "window") {
    DWORD seconds = argument.empty() ? kWaitMs / 1000 : static_cast<DWORD>(atoi(argument.c_str()));
    return TakeNewWindow(run, seconds * 1000);
  }
  if (command == "exit") return WaitForExit(run);
  if (command == "start") {
    run.transcript->Line(command);
    return StartProgram(run);
  }
  if (command == "hold") return HoldFile(run, argument);
  if (command == "scan") return ScanFile(run, argument);
  if (!run.current) return Fail(run, command + " before any window");
  if (command == "show") {
    Settle(run.current);
    Describe(*run.transcript, run.current);
    return true;
  }
  // Names and texts in quotes; a button's id as it is.
  if (argument.empty() || command == "press")
    run.transcript->Line(argument.empty() ? command : command + " " + argument);
  else
    run.transcript->Line(command + " " + Quoted(argument));
  if (command == "press") return Press(run, argument);
  if (command == "close") {
    PostMessageA(run.current, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  if (command == "select") return SelectFolder(run, argument);
  if (command == "pause") {
    DWORD started = GetTickCount(), pause = static_cast<DWORD>(atoi(argument.c_str()));
    while (GetTickCount() - started < pause) WaitAMoment(run);
    Settle(run.current);
    return true;
  }
  if (command == "freeze") return Freeze(run, static_cast<DWORD>(atoi(argument.c_str())));
  if (command == "minimize") return Minimize(run);
  if (command == "kill") return KillProgram(run, argument);
  if (command == "second") return StartSecond(run, argument);
  if (command == "shot") return WritePicture(run.current, argument.c_str()) || Fail(run, "no picture");
  return Fail(run, "unknown command " + Quoted(command));
}

// An argument as a command line carries it: in double quotes when it is
// empty or holds a space or a tab (the arguments here hold no quote of
// their own).
std::string CommandLineArgument(const std::string &argument) {
  bool bare = !argument.empty() && argument.find_first_of(" \t") == std::string::npos;
  return bare ? argument : "\"" + argument + "\"";
}

std::vector<std::string> ReadLines(const char *path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

}  // namespace

int main(int argc, char **argv) {
  // The suite asks first, so that a locale that does not give the code
  // page it promises cannot pass for it.
  if (argc == 2 && strcmp(argv[1], "--code-page") == 0) {
    printf("%u\n", GetACP());
    return 0;
  }
  if (argc < 4) {
    fprintf(stderr, "usage: wine_driver PROGRAM SCRIPT TRANSCRIPT [ARGUMENT...] | --code-page\n");
    return 2;
  }
  Transcript transcript(argv[3]);
  if (!transcript.IsOpen()) {
    fprintf(stderr, "cannot write %s\n", argv[3]);
    return 2;
  }
  std::vector<std::string> script = ReadLines(argv[2]);

  Run run;
  run.transcript = &transcript;
  run.program = argv[1];
  run.folder = run.program.substr(0, run.program.find_last_of('\\'));
  for (int i = 4; i < argc; ++i) run.arguments += " " + CommandLineArgument(argv[i]);
  if (!StartProgram(run)) return 1;
  bool ok = true, exited = false;
  for (const std::string &line : script) {
    size_t space = line.find(' ');
    std::string command = line.substr(0, space);
    std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
    ok = Perform(run, command, argument);
    exited = command == "exit";
    if (!ok || exited) break;
  }
  if (ok && !exited) ok = WaitForExit(run);
  run.scans.LetGoOfAll(transcript);
  CloseHandle(run.thread);
  CloseHandle(run.process);
  return ok ? 0 : 1;
}
