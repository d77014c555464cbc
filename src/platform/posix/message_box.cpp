// Message boxes are shown by the current front. The ANSI call reads its
// texts in the system's code page, the Unicode call takes them as they are;
// the front sees what the screen shows either way.
#include "layer.h"

namespace {

const char kDefaultCaption[] = "Error";

}  // namespace

extern "C" {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  if (layer::Enter("MessageBoxA", nullptr, {reinterpret_cast<uintptr_t>(owner), style}, {text, caption}))
    return 0;
  layer::MessageBoxView view;
  view.owner = owner;
  view.textBytes = text ? text : "";
  view.captionBytes = caption ? caption : kDefaultCaption;
  view.text = layer::Widen(CP_ACP, view.textBytes);
  view.caption = layer::Widen(CP_ACP, view.captionBytes);
  view.style = style;
  view.unicode = false;
  return layer::CurrentFront().MessageBox(view);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
  layer::MessageBoxView view;
  view.owner = owner;
  view.text = text ? text : u"";
  view.caption = caption ? caption : u"Error";
  view.textBytes = layer::Narrow(CP_ACP, view.text);
  view.captionBytes = layer::Narrow(CP_ACP, view.caption);
  view.style = style;
  view.unicode = true;
  std::string loggedText = layer::ToUtf8(view.text);
  std::string loggedCaption = layer::ToUtf8(view.caption);
  if (layer::Enter("MessageBoxW", nullptr, {reinterpret_cast<uintptr_t>(owner), style},
                   {loggedText.c_str(), loggedCaption.c_str()}))
    return 0;
  return layer::CurrentFront().MessageBox(view);
}

}  // extern "C"
