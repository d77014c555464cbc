#include "screen_text.h"

#include "shared/run_log.h"

namespace {

// The code page the program's own texts are written in.
const UINT kOwnCodePage = 932;

// Room for one text in UTF-16, its NUL included: more than any message,
// path or name the program shows.
const int kWideRoom = 2048;

Language g_Language = Language::Japanese;

// The one decision: the ANSI calls show the program's texts right only
// where the system's ANSI code page is the texts' own, and only in
// Japanese.
bool UseUnicodeCalls() {
  return g_Language == Language::English || GetACP() != kOwnCodePage;
}

// A text in UTF-16, in a buffer of its own.
class WideText {
 public:
  explicit WideText(const ScreenText &text) { Convert(text); }
  WideText(const WideText &) = delete;
  WideText &operator=(const WideText &) = delete;
  const WCHAR *Get() const { return text_; }
  WCHAR *Buffer() { return text_; }

 private:
  // Each character from its own code page. A sequence that has no
  // character there becomes U+FFFD, one byte at a time, so that the rest
  // still shows; a text longer than the room is cut after a character.
  void Convert(const ScreenText &text) {
    const int room = kWideRoom - 1;  // and the NUL
    int used = 0;
    if (const WCHAR *wide = text.WideText()) {
      while (used < room && wide[used]) {
        text_[used] = wide[used];
        ++used;
      }
      text_[used] = 0;
      return;
    }
    const char *bytes = text.Bytes() ? text.Bytes() : "";
    const int length = lstrlenA(bytes);
    const UINT codePage = text.CodePage();
    if (length > 0) used = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, text_, room);
    if (length > 0 && used == 0) {
      for (int at = 0; at < length && used < room;) {
        // The shortest run of bytes from here that is one character.
        int took = 0;
        int units = 0;
        for (int count = 1; count <= 4 && at + count <= length && took == 0; ++count) {
          units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes + at, count, text_ + used,
                                      room - used);
          if (units > 0) took = count;
          if (units == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) break;
        }
        if (took == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) break;
        if (took == 0) {
          text_[used++] = kReplacementCharacter;
          took = 1;
        } else {
          used += units;
        }
        at += took;
      }
    }
    text_[used] = 0;
  }

  static const WCHAR kReplacementCharacter = 0xFFFD;
  WCHAR text_[kWideRoom];
};

// A text for the ANSI calls, where the system's code page is the program's
// own: bytes pass as they are; a UTF-16 text is put in the system's code
// page.
class AnsiText {
 public:
  explicit AnsiText(const ScreenText &text) : bytes_(text.Bytes()) {
    if (text.WideText()) {
      buffer_[0] = '\0';
      if (!WideCharToMultiByte(CP_ACP, 0, text.WideText(), -1, buffer_, sizeof buffer_, nullptr, nullptr))
        buffer_[0] = '\0';
      bytes_ = buffer_;
    }
  }
  AnsiText(const AnsiText &) = delete;
  AnsiText &operator=(const AnsiText &) = delete;
  const char *Get() const { return bytes_; }

 private:
  const char *bytes_;
  char buffer_[kWideRoom * 2];
};

}  // namespace

void UseLanguage(Language language) {
  g_Language = language;
}

Language ShownLanguage() {
  return g_Language;
}

ScreenText ScreenText::Own(const OwnText &text) {
  if (g_Language == Language::English && text.english)
    return ScreenText(nullptr, 0, reinterpret_cast<const WCHAR *>(text.english));
  return ScreenText(text.japanese, text.japanese ? kOwnCodePage : 0, nullptr);
}

int ShowMessageBox(HWND owner, const ScreenText &text, const ScreenText &caption, UINT style) {
  WideText wideText(text);
  WideText wideCaption(caption);
  int answer = UseUnicodeCalls() ? MessageBoxW(owner, wideText.Get(), wideCaption.Get(), style)
                                 : MessageBoxA(owner, AnsiText(text).Get(), AnsiText(caption).Get(), style);
  run_log::Shown(owner ? "message of the folder browser" : "message", wideCaption.Get(), wideText.Get(),
                 answer);
  return answer;
}

INT_PTR ShowDialogBox(HINSTANCE instance, const char *templateName, DLGPROC procedure) {
  if (!UseUnicodeCalls()) return DialogBoxParamA(instance, templateName, nullptr, procedure, 0);
  return DialogBoxParamW(instance, WideText(ScreenText::Japanese(templateName)).Get(), nullptr, procedure, 0);
}

BOOL SetScreenText(HWND window, const ScreenText &text) {
  if (text.IsNone()) return TRUE;
  if (!UseUnicodeCalls()) return SetWindowTextA(window, AnsiText(text).Get());
  return SetWindowTextW(window, WideText(text).Get());
}

BOOL SetItemScreenText(HWND dialog, int id, const ScreenText &text) {
  if (text.IsNone()) return TRUE;
  if (!UseUnicodeCalls()) return SetDlgItemTextA(dialog, id, AnsiText(text).Get());
  return SetDlgItemTextW(dialog, id, WideText(text).Get());
}

LPITEMIDLIST BrowseForFolder(BROWSEINFOA *info, const ScreenText &browsePrompt) {
  if (!UseUnicodeCalls()) return SHBrowseForFolderA(info);
  WideText title(browsePrompt);
  WCHAR displayName[MAX_PATH] = {};
  BROWSEINFOW wide = {};
  wide.hwndOwner = info->hwndOwner;
  wide.pidlRoot = info->pidlRoot;
  wide.pszDisplayName = displayName;
  wide.lpszTitle = title.Get();
  wide.ulFlags = info->ulFlags;
  wide.lpfn = info->lpfn;
  wide.lParam = info->lParam;
  wide.iImage = info->iImage;
  LPITEMIDLIST item = SHBrowseForFolderW(&wide);
  info->iImage = wide.iImage;
  if (item && info->pszDisplayName &&
      !WideCharToMultiByte(CP_ACP, 0, displayName, -1, info->pszDisplayName, MAX_PATH, nullptr, nullptr))
    info->pszDisplayName[0] = '\0';
  return item;
}

BOOL SetShutdownBlockReason(HWND window, const ScreenText &reason) {
  return ShutdownBlockReasonCreate(window, WideText(reason).Get());
}

ATOM RegisterWindowClass(const WNDCLASSA &windowClass) {
  if (!UseUnicodeCalls()) return RegisterClassA(&windowClass);
  WideText name(ScreenText::Japanese(windowClass.lpszClassName));
  WNDCLASSW wide = {};
  wide.style = windowClass.style;
  wide.lpfnWndProc = windowClass.lpfnWndProc;
  wide.cbClsExtra = windowClass.cbClsExtra;
  wide.cbWndExtra = windowClass.cbWndExtra;
  wide.hInstance = windowClass.hInstance;
  wide.hIcon = windowClass.hIcon;
  wide.hCursor = windowClass.hCursor;
  wide.hbrBackground = windowClass.hbrBackground;
  wide.lpszMenuName = nullptr;  // the program's windows have no menu
  wide.lpszClassName = name.Get();
  return RegisterClassW(&wide);
}

BOOL UnregisterWindowClass(const char *className, HINSTANCE instance) {
  if (!UseUnicodeCalls()) return UnregisterClassA(className, instance);
  return UnregisterClassW(WideText(ScreenText::Japanese(className)).Get(), instance);
}

HWND CreateScreenWindow(DWORD exStyle, const char *className, const ScreenText &text, DWORD style, int x,
                        int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance) {
  if (!UseUnicodeCalls())
    return CreateWindowExA(exStyle, className, AnsiText(text).Get(), style, x, y, width, height, parent, menu,
                           instance, nullptr);
  return CreateWindowExW(exStyle, WideText(ScreenText::Japanese(className)).Get(), WideText(text).Get(),
                         style, x, y, width, height, parent, menu, instance, nullptr);
}

LRESULT DefaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!UseUnicodeCalls()) return DefWindowProcA(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}
