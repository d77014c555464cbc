// The one door through which text reaches the screen. The program's own
// texts are code page 932 bytes; paths and names the system gave are in the
// system's ANSI code page. On a system whose ANSI code page is 932 both go
// to the ANSI calls exactly as they are. On any other system the ANSI calls
// would read the program's texts in the wrong code page, so both are
// converted to UTF-16 (each from its own code page) and go to the Unicode
// variant of the same call; a byte sequence that does not convert is shown
// as U+FFFD. Callers never ask which code page the system has.
//
// The program's own texts are also in English, for a profile that asks for
// it. The language is chosen once, at the start; English texts are UTF-16
// and always go to the Unicode calls. Callers never ask which language is
// shown either: they hand over both.
#pragma once

#include "platform/win32.h"

// A text of the program's own in both its languages: Japanese in code page
// 932, English in UTF-16. A text may lack its English (the profile's, in a
// profile without English, which is then never shown in English), or its
// Japanese: a text only English has, where the Japanese window keeps the
// text it was made with.
struct OwnText {
  const char *japanese;
  const char16_t *english;
};

enum class Language { Japanese, English };

// The language of the program's own texts, from now on. Chosen before the
// first window is made; Japanese until then.
void UseLanguage(Language language);
Language ShownLanguage();

// A text to be shown, and the code page its bytes are in; or a text that is
// already UTF-16, as the Unicode folder browser hands over a typed name.
class ScreenText {
 public:
  // A text of the program's own: the profile's, or a message's, in the
  // language chosen.
  static ScreenText Own(const OwnText &text);
  // A text of the program's own that has no English, as Japanese bytes.
  static ScreenText Japanese(const char *cp932) { return ScreenText(cp932, 932, nullptr); }
  // A path or a name that came from the system, in its ANSI code page.
  static ScreenText FromSystem(const char *ansi) { return ScreenText(ansi, CP_ACP, nullptr); }
  static ScreenText Wide(const WCHAR *text) { return ScreenText(nullptr, 0, text); }

  // A text the window keeps: nothing is set.
  bool IsNone() const { return !bytes_ && !wide_; }
  const char *Bytes() const { return bytes_; }
  UINT CodePage() const { return codePage_; }
  const WCHAR *WideText() const { return wide_; }

 private:
  ScreenText(const char *bytes, UINT codePage, const WCHAR *wide)
      : bytes_(bytes), codePage_(codePage), wide_(wide) {}
  const char *bytes_;
  UINT codePage_;
  const WCHAR *wide_;
};

// MessageBoxA or MessageBoxW.
int ShowMessageBox(HWND owner, const ScreenText &text, const ScreenText &caption, UINT style);

// DialogBoxParamA or DialogBoxParamW with no owner and no parameter; the
// template's name is ASCII.
INT_PTR ShowDialogBox(HINSTANCE instance, const char *templateName, DLGPROC procedure);

// SetWindowTextA or SetWindowTextW; SetDlgItemTextA or SetDlgItemTextW. A
// text that is none leaves the window's own.
BOOL SetScreenText(HWND window, const ScreenText &text);
BOOL SetItemScreenText(HWND dialog, int id, const ScreenText &text);

// SHBrowseForFolderA or SHBrowseForFolderW with the record as it stands,
// its title the prompt's Japanese bytes, and the prompt as shown for the
// Unicode call. The callback gets the messages of the variant used
// (BFFM_VALIDATEFAILEDA or BFFM_VALIDATEFAILEDW), and the display name
// arrives in the system's code page either way.
LPITEMIDLIST BrowseForFolder(BROWSEINFOA *info, const ScreenText &browsePrompt);

// ShutdownBlockReasonCreate, which has only a Unicode variant: the text
// Windows shows on its shutdown screen beside the program's name.
BOOL SetShutdownBlockReason(HWND window, const ScreenText &reason);

// The program's own window class and windows of it: RegisterClassA or
// RegisterClassW, and so on. Class names are ASCII. A window procedure
// leaves what it does not handle to DefaultWindowProcedure, which takes the
// variant the class was registered with.
ATOM RegisterWindowClass(const WNDCLASSA &windowClass);
BOOL UnregisterWindowClass(const char *className, HINSTANCE instance);
HWND CreateScreenWindow(DWORD exStyle, const char *className, const ScreenText &text, DWORD style, int x,
                        int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance);
LRESULT DefaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
