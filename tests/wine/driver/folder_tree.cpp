/*
 * Reads and selects items of a tree view in another process, sending messages through Ask, which
 * gives up on a hung window. TVM_GETITEMW needs its TVITEMW and text buffer at addresses in the
 * tree's process, so ForeignBlock allocates them there, writes the request and reads the text
 * back. SelectChild matches the selected item's children by that text.
 */
#include "folder_tree.h"

#include <commctrl.h>

#include "utf8.h"

namespace {

const UINT kReplyTimeoutMs = 5000;
const int kTextRoom = 520;  // characters

LRESULT Ask(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  // A timeout and a reply of 0 both give 0, which the callers take as no item or as failure.
  if (!SendMessageTimeoutW(tree, message, wParam, lParam, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &result))
    return 0;
  return static_cast<LRESULT>(result);
}

// A block of memory in the tree's process that holds a TVITEMW and the
// room for its text; released on every way out.
class ForeignBlock {
 public:
  explicit ForeignBlock(HWND tree) {
    DWORD processId = 0;
    GetWindowThreadProcessId(tree, &processId);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    // When the process cannot be opened, block_ stays null and ItemText gives empty text.
    if (process_)
      block_ = static_cast<char *>(VirtualAllocEx(
          process_, nullptr, sizeof(TVITEMW) + kTextRoom * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  }
  ~ForeignBlock() {
    if (block_) VirtualFreeEx(process_, block_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  ForeignBlock(const ForeignBlock &) = delete;
  ForeignBlock &operator=(const ForeignBlock &) = delete;

  std::wstring ItemText(HWND tree, HTREEITEM item) {
    if (!block_ || !item) return std::wstring();
    // The text room follows the TVITEMW in the same block, so pszText is an address in the tree's
    // process.
    wchar_t *room = reinterpret_cast<wchar_t *>(block_ + sizeof(TVITEMW));
    TVITEMW request = {};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = room;
    request.cchTextMax = kTextRoom;
    wchar_t text[kTextRoom] = {};
    // Writes the request, clears the room's first character so that an item with no text reads as
    // empty, asks, and reads back all but the last slot of text, which stays zero, so the text is
    // terminated even when the tree fills all 520 characters.
    if (!WriteProcessMemory(process_, block_, &request, sizeof request, nullptr) ||
        !WriteProcessMemory(process_, room, text, sizeof text[0], nullptr) ||
        !Ask(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block_)) ||
        !ReadProcessMemory(process_, room, text, sizeof text - sizeof text[0], nullptr))
      return std::wstring();
    return std::wstring(text);
  }

 private:
  HANDLE process_ = nullptr;
  char *block_ = nullptr;
};

HTREEITEM Next(HWND tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(Ask(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

std::string SelectedItemText(HWND tree) {
  ForeignBlock block(tree);
  std::wstring text = block.ItemText(tree, Next(tree, TVGN_CARET, nullptr));
  return ToUtf8(text.data(), text.size());
}

bool SelectChild(HWND tree, const std::string &name) {
  HTREEITEM parent = Next(tree, TVGN_CARET, nullptr);
  if (!parent) return false;
  Ask(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
  ForeignBlock block(tree);
  std::wstring wanted = FromUtf8(name);
  for (HTREEITEM child = Next(tree, TVGN_CHILD, parent); child; child = Next(tree, TVGN_NEXT, child)) {
    if (lstrcmpiW(block.ItemText(tree, child).c_str(), wanted.c_str()) == 0)
      return Ask(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child)) != 0;
  }
  return false;
}
