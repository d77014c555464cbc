// Declarations of the stand-in layer: the Windows types, constants and
// functions that the updater calls, under their Windows names and with the
// values Windows documents, implemented over POSIX. Only what the program
// uses is declared here.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// Calling conventions mean nothing on this host.
#define WINAPI
#define CALLBACK

// Sizes are Win32's: DWORD, UINT and BOOL are 32 bits, the message
// parameters and results are pointer-sized.
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t BOOL;
typedef int32_t LONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef char CHAR;
typedef uint64_t ULONGLONG;
typedef int64_t LONGLONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef void *HANDLE;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
// UTF-16 code units, as Windows' Unicode calls take them.
typedef char16_t WCHAR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef DWORD *LPDWORD;
// Window handles are never dereferenced: each new window gets the next value from 0x10010 up in
// steps of 0x10, so map order is the order of making.
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;

// LowPart and HighPart overlay QuadPart; on a little-endian host, a QuadPart of 0x100000002 reads
// as LowPart 2 and HighPart 1.
typedef union _ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// HighPart is signed so that QuadPart can carry a negative distance, as for a move back from
// FILE_CURRENT or FILE_END.
typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

// The two halves make one 64-bit count: the value is dwHighDateTime shifted left 32 bits, or'd
// with dwLowDateTime.
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

// Files.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
// All 32 bits set, so by its value alone it cannot be told apart from a real low part of
// 0xFFFFFFFF.
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_APPEND_DATA 0x00000004u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
// The dispositions are plain values from 1 to 5, not bits, so they are compared, never masked or
// combined.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_NOT_CONTENT_INDEXED 0x00002000u
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// Error codes that the layer reports through GetLastError.
#define ERROR_SUCCESS 0
// These are what SetLastError stores; the window calls also set 1400 and 1421 directly, which have
// no names here.
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_SHARING_VIOLATION 32
#define ERROR_LOCK_VIOLATION 33
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_DISK_FULL 112
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_NAME 123
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_ALREADY_EXISTS 183

// The size is nFileSizeHigh times 2^32 plus nFileSizeLow; cFileName holds up to MAX_PATH bytes
// with its NUL.
typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

// Only pointers to these are used; CreateThread takes the security pointer and ignores it.
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

// Message boxes.
#define MB_OK 0x00000000u
// Buttons sit in the low four bits and icons in bits 4 and 5, so MB_ICONWARNING (0x30) shares a
// bit with MB_ICONERROR: test the icon field with (style & 0x30) == value, not one bit.
#define MB_OKCANCEL 0x00000001u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_TOPMOST 0x00040000u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Windows and the thread's message queue.
#define PM_NOREMOVE 0x0000u
// PeekMessageA tests removeMessage & PM_REMOVE; with PM_NOREMOVE (0) the message stays at its
// place in the queue.
#define PM_REMOVE 0x0001u
// A filter of 0 and 0 in PeekMessageA takes every message, so WM_NULL cannot be asked for alone.
#define WM_NULL 0x0000
#define WM_USER 0x0400
typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;
// A message taken from the queue has its time and pt zero, because each posted MSG starts zeroed
// and only its first four fields are set.
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

// Windows of the program's own class, and painting them.
typedef WORD ATOM;
typedef intptr_t LONG_PTR;
typedef struct HMENU__ *HMENU;
typedef struct HDC__ *HDC;
typedef struct HGDIOBJ__ *HGDIOBJ;
// FillRect decodes a brush: a value from 0x5C000 up is a system colour brush for index value -
// 0x5C000, so GetSysColorBrush(13) is COLOR_HIGHLIGHT; a smaller value is an index plus one, so a
// class background of 6 means COLOR_WINDOW.
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HFONT;
typedef struct HICON__ *HICON;
typedef HICON HCURSOR;
// Right and bottom lie past the last pixel: FillRect takes right - left as the width and counts 0
// when right is not greater.
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
// Registering uses only lpfnWndProc and lpszClassName; names are matched ignoring ASCII case, and
// "static" is always taken.
typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA;
// A class registered through this form makes every window of it a Unicode window, whichever call
// creates it.
typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW;
// BeginPaint zeroes the whole structure and sets hdc to the window's own handle value; rcPaint
// stays empty.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;
// With WS_CHILD the menu argument is taken as the control id; WS_VISIBLE at creation marks the
// window as waiting for its first WM_PAINT.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
// WS_CAPTION is two bits and AdjustWindowRectEx wants both: {0,0,200,100} with it becomes
// {-3,-26,203,103}, without it {-3,-3,203,103}.
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_EX_TOPMOST 0x00000008u
// ShowWindow treats every command but SW_HIDE as showing; only SW_MINIMIZE and SW_RESTORE change
// whether the window is minimised.
#define SW_HIDE 0
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9
#define SS_LEFT 0x00000000u
#define SS_NOPREFIX 0x00000080u
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_ENDSESSION 0x0016
#define WM_SETFONT 0x0030
// The only index SetWindowLongPtrA and GetWindowLongPtrA accept; any other fails with
// ERROR_INVALID_PARAMETER or reads 0.
#define GWLP_USERDATA (-21)
// GetSystemMetrics answers 1024 and 768 for these and 0 for any other index.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define COLOR_WINDOW 5
#define COLOR_HIGHLIGHT 13
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define DEFAULT_GUI_FONT 17
// GetDeviceCaps gives 96 for this index on the screen's context from GetDC(nullptr), and 0
// otherwise.
#define LOGPIXELSY 90
// An integer resource id cast to a pointer; LoadCursorA compares the pointer itself and never
// reads through it.
#define IDC_ARROW ((LPCSTR)(uintptr_t)32512)
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CANNOT_FIND_WND_CLASS 1407

// Dialogs.
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define BN_CLICKED 0
#define EN_CHANGE 0x0300
// Each half is cut to 16 bits: MAKEWPARAM(-1, EN_CHANGE) is 0x0300FFFF, whose LOWORD is 0xFFFF and
// HIWORD 0x0300, which is why a control id of -1 is kept as 0xFFFF.
#define MAKEWPARAM(low, high) ((WPARAM)(((DWORD)(WORD)(low)) | (((DWORD)(WORD)(high)) << 16)))
#define LOWORD(value) ((WORD)((uintptr_t)(value)&0xFFFF))
#define HIWORD(value) ((WORD)(((uintptr_t)(value) >> 16) & 0xFFFF))
typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The folder browser.
typedef struct _ITEMIDLIST ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST *LPCITEMIDLIST;
typedef int(CALLBACK *BFFCALLBACK)(HWND window, UINT message, LPARAM lParam, LPARAM data);
typedef struct _browseinfoA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPSTR pszDisplayName;
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOA, *LPBROWSEINFOA;
typedef struct _browseinfoW {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPWSTR pszDisplayName;
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOW, *LPBROWSEINFOW;
#define BIF_RETURNONLYFSDIRS 0x0001u
#define BIF_EDITBOX 0x0010u
#define BIF_VALIDATE 0x0020u
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_VALIDATEFAILEDA 3
#define BFFM_VALIDATEFAILEDW 4
#define BFFM_IUNKNOWN 5
// These come to 0x465 and 0x466; for BFFM_SETSELECTIONA with a nonzero wParam, SendMessageA logs
// lParam as a path string.
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)

// Processes, time and the thread's windows.
#define SEM_FAILCRITICALERRORS 0x0001u
// EnumWindows calls it for top-level windows, the newest first, and stops at the first FALSE; a
// window destroyed meanwhile is skipped.
typedef BOOL(CALLBACK *WNDENUMPROC)(HWND window, LPARAM lParam);

// COM, which the folder browser needs.
typedef LONG HRESULT;
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
// The value is above LONG's range, so as a 32-bit HRESULT it is negative and SUCCEEDED is false,
// while S_FALSE (1) still counts as success.
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define COINIT_APARTMENTTHREADED 0x2u
#define COINIT_DISABLE_OLE1DDE 0x4u
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)

// Code pages.
#define CP_ACP 0
// Text goes to UTF-16 by code page: ANSI window text is widened with CP_ACP, while class names
// from the Unicode calls are narrowed with CP_UTF8.
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008u
#define ERROR_NO_UNICODE_TRANSLATION 1113

// Special folders.
#define CSIDL_APPDATA 0x001a
#define CSIDL_COMMON_APPDATA 0x0023

// Modules.
typedef INT_PTR(WINAPI *FARPROC)(void);
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800u

// The drive part that _splitpath gives is at most this long with its NUL.
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

#ifdef __cplusplus
extern "C" {
#endif

// The calls shown here set the error only when they fail, so after a success it may still hold an
// earlier call's code.
DWORD GetLastError(void);
void SetLastError(DWORD error);

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method);
BOOL FlushFileBuffers(HANDLE file);
BOOL SetEndOfFile(HANDLE file);
DWORD GetTempPathA(DWORD size, LPSTR path);

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;
void GetLocalTime(LPSYSTEMTIME time);

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list *arguments);
BOOL IsUserAnAdmin(void);

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW;
BOOL CloseHandle(HANDLE object);
BOOL DeleteFileA(LPCSTR name);
BOOL MoveFileExA(LPCSTR existing, LPCSTR replacement, DWORD flags);
DWORD GetFileAttributesA(LPCSTR name);
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);
HANDLE FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE find);
BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                         PULARGE_INTEGER totalFree);

BOOL GetVolumePathNameA(LPCSTR path, LPSTR volumePath, DWORD size);
BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name);
UINT SetErrorMode(UINT mode);

// Threads and waits.
typedef DWORD(WINAPI *LPTHREAD_START_ROUTINE)(LPVOID parameter);
// Any other timeout, 0 included, sets a deadline of now plus that many milliseconds; with 0 the
// handles are checked once before WAIT_TIMEOUT.
#define INFINITE 0xFFFFFFFFu
// A wait returns WAIT_OBJECT_0 + i for the first signalled handle i, and WAIT_OBJECT_0 + count
// when input woke it: with two handles, input gives 2.
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
// Also returned, with ERROR_INVALID_HANDLE, as soon as one handle in the list is not a thread
// handle.
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u
// Any bit of this in the wake mask makes the wait end when a message is queued or a visible window
// waits for WM_PAINT.
#define QS_ALLINPUT 0x04FFu
#define MWMO_INPUTAVAILABLE 0x0004u
// The flags must be 0; the id written back is the handle's value cut to 32 bits.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE *handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags);
void Sleep(DWORD milliseconds);
DWORD GetTickCount(void);

DWORD GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
BOOL PathRemoveFileSpecA(LPSTR path);
BOOL PathFileExistsA(LPCSTR path);
void _splitpath(const char *path, char *drive, char *dir, char *fname, char *ext);

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size,
                               LPCSTR file);

BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);

// Posted messages come first, in posting order; only when none matches is a WM_PAINT made up for a
// visible invalid window, which is never removed from a queue.
BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
BOOL TranslateMessage(const MSG *message);
// A message with no window returns 0 without reaching any procedure.
LRESULT DispatchMessageA(const MSG *message);

UINT GetACP(void);
typedef WORD LANGID;
#define LANG_JAPANESE 0x11
// Keeps the low 10 bits: a LANGID of 0x0411 gives 0x11, LANG_JAPANESE.
#define PRIMARYLANGID(id) ((WORD)(id)&0x3FF)
LANGID GetUserDefaultUILanguage(void);
BOOL IsDBCSLeadByte(BYTE c);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide, int wideRoom);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR bytes, int byteRoom,
                        LPCSTR defaultChar, BOOL *usedDefaultChar);

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL SetWindowTextA(HWND window, LPCSTR text);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
// The id is cut to 16 bits before the child is looked up, so -1 and 0xFFFF name the same control.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// Looks only at direct children of parent, after the one named by after, matching the class
// ignoring case and the text exactly.
HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Atoms count up from 0xC000; a name already registered in any case fails with
// ERROR_CLASS_ALREADY_EXISTS.
ATOM RegisterClassA(const WNDCLASSA *windowClass);
ATOM RegisterClassW(const WNDCLASSW *windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// Position and size are ignored; a "Static" window needs an existing parent, and a window of the
// program's own class that is visible is reported to the front.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Children go first, recursively, and every queued message for the window is dropped with it.
BOOL DestroyWindow(HWND window);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
// Returns thread id 1 for this process's windows, and the other process's id plus one for a window
// given to one.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL SetForegroundWindow(HWND window);
BOOL ShutdownBlockReasonCreate(HWND window, LPCWSTR reason);
BOOL ShutdownBlockReasonDestroy(HWND window);
BOOL ShowWindow(HWND window, int command);
// For a window of another process it returns TRUE whatever its earlier state; otherwise it answers
// as ShowWindow does.
BOOL ShowWindowAsync(HWND window, int command);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Returns the previous value, so a result of 0 does not by itself mean failure.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
int GetSystemMetrics(int index);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
BOOL UpdateWindow(HWND window);
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);
// Widths filled with COLOR_HIGHLIGHT and COLOR_WINDOW are summed per paint, and EndPaint stores
// them as the bar's filled part and full width.
int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT *rect, HBRUSH brush);
HBRUSH GetSysColorBrush(int index);
HGDIOBJ GetStockObject(int index);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
LPITEMIDLIST SHBrowseForFolderW(LPBROWSEINFOW info);
BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPSTR path);
void CoTaskMemFree(LPVOID memory);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize(void);

// The result is cut to 1023 characters plus its NUL, so the buffer must hold 1024 bytes; the
// return value counts the characters without the NUL.
int wsprintfA(LPSTR out, LPCSTR format, ...);
int wvsprintfA(LPSTR out, LPCSTR format, va_list args);
// A null pointer gives 0 and sets ERROR_INVALID_PARAMETER, so 0 alone cannot tell it from an empty
// string.
int lstrlenA(LPCSTR text);
void OutputDebugStringA(LPCSTR text);

HMODULE GetModuleHandleA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

#ifdef __cplusplus
}
#endif

// The program's entry point, called by the layer's start-up code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
