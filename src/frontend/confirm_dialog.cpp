#include "confirm_dialog.h"

#include "frontend/product_profile.h"
#include "shared/messages.h"
#include "shared/run_log.h"
#include "shared/screen_text.h"
#include "shared/updater_state.h"
#include "update/apply_update.h"

namespace {

// Controls of the template "PATCH" besides its two buttons.
const int kInstallFolderField = 1001;
const int kLeadTextGroup = -1;

}  // namespace

INT_PTR CALLBACK PatchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The template's own title and group caption never reach the screen.
      SetItemScreenText(dialog, kInstallFolderField, ScreenText::FromSystem(g_State.InstallFolder));
      SetScreenText(dialog, ScreenText::Own(DialogTitleText()));
      SetItemScreenText(dialog, kLeadTextGroup, ScreenText::Own(DialogLeadText()));
      // The template's buttons read 実行 and 終了; in English they are named
      // here, and in Japanese they keep the template's words.
      SetItemScreenText(dialog, IDOK, ScreenText::Own(kRunButton));
      SetItemScreenText(dialog, IDCANCEL, ScreenText::Own(kCancelButton));
      return TRUE;  // the focus goes to the first tab stop, the run button

    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The dialog leaves the screen first; it is destroyed once the
          // whole update, its last message included, is over.
          run_log::Line("confirmation dialog: run, for the install folder %s", g_State.InstallFolder);
          EndDialog(dialog, 0);
          ApplyUpdate();
          return TRUE;
        case IDCANCEL:
          run_log::Line("confirmation dialog: end, nothing updated");
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
