#include "apply_update.h"

#include <string>

#include "frontend/product_profile.h"
#include "platform/win32.h"
#include "record/uninstall_info.h"
#include "shared/paths.h"
#include "shared/show_message.h"
#include "shared/updater_state.h"
#include "shared/win32_handles.h"
#include "update/file_copy.h"
#include "update/progress_window.h"
#include "update/shutdown_block.h"
#include "update/verify_update_files.h"

namespace {

const char kSourceMissing[] = "コピー元のファイルが見つかりません。";
const char kNoFreeSpaceFigure[] = "ディスクの空き容量が取得できません。";
const char kNotEnoughSpace[] = "ディスクの空き容量が不足しています。";
const char kCopyFailed[] = "アップデートファイルのコピーに失敗しました。";
const char kRecordFailed[] = "インストール情報の更新に失敗しました。";

const char kRecordName[] = "Setup.dat";
// Room kept free beyond the update files themselves: 100,000,000 bytes.
const ULONGLONG kFreeSpaceMargin = 100000000ull;
const size_t kPathRoom = 1024;
// Update files that together hold this much (128 MiB) are copied with a
// window that shows how far the copy has come; smaller ones are over
// before a player would wonder.
const ULONGLONG kProgressWindowThreshold = 134217728ull;

// Checks that every update file lies beside the updater and can be opened
// for reading, and adds up their sizes. Stops at the first that cannot.
bool CheckSources(const char *updaterFolder, ULONGLONG *totalSize) {
  *totalSize = 0;
  for (const char *const *name = Profile().UpdateFiles; **name; ++name) {
    char source[kPathRoom];
    if (!JoinPath(source, sizeof source, updaterFolder, *name)) return false;
    FileHandle file(CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    *totalSize += GetFileSize(file.Get(), nullptr);
  }
  return true;
}

// What follows the copies: the progress window, when it is shown, and the
// block on the session's end. Both are gone before a failed copy's message.
class CopyWatch : public CopyProgress {
 public:
  CopyWatch(ProgressWindow &progress, ShutdownBlock &block) : progress_(progress), block_(block) {}
  void Copied(DWORD bytes) override { progress_.Copied(bytes); }
  void Close() override {
    progress_.Close();
    block_.End();
  }

 private:
  ProgressWindow &progress_;
  ShutdownBlock &block_;
};

// Set while the run goes on: the copy's pump could otherwise deliver a
// click on the run button that was queued before the dialog left the
// screen, and start the run again inside itself.
bool g_Running = false;

int UpdateFileCount() {
  int count = 0;
  for (const char *const *name = Profile().UpdateFiles; **name; ++name) ++count;
  return count;
}

// Checks every update file against the digest the build took of it, in
// list order, before anything is written; false after the first that
// differs. The progress window, when open, shows the check as the first
// half of the update's bytes, and is closed before the message.
bool VerifyAll(const char *updaterFolder, ProgressWindow &progress) {
  const UpdateFileDigest *digest = Profile().UpdateDigests;
  int count = UpdateFileCount();
  int place = 0;
  progress.ShowStage(ProgressWindow::Checking);
  for (const char *const *name = Profile().UpdateFiles; **name; ++name, ++digest) {
    char source[kPathRoom];
    progress.StartFile(*name, ++place, count);
    if (!JoinPath(source, sizeof source, updaterFolder, *name) ||
        !VerifyUpdateFile(source, *name, *digest, progress.IsOpen() ? &progress : nullptr))
      return false;
  }
  progress.ShowStage(ProgressWindow::Copying);
  return true;
}

// Copies every update file and, for a pending update, adds its entry to the
// record. False after the first copy that failed. The progress window, when
// open, follows the copies; it and the block on the session's end are gone
// before any message.
bool CopyAll(const char *updaterFolder, UnInstallInfo &record, ProgressWindow &progress, CopyWatch &watch) {
  int count = UpdateFileCount();
  int place = 0;
  for (const char *const *name = Profile().UpdateFiles; **name; ++name) {
    char source[kPathRoom];
    char target[kPathRoom];
    progress.StartFile(*name, ++place, count);
    if (!JoinPath(source, sizeof source, updaterFolder, *name) ||
        !JoinPath(target, sizeof target, g_State.InstallFolder, *name) ||
        !CopyUpdateFile(target, source, &watch)) {
      watch.Close();
      ShowMessage(kCopyFailed, MB_ICONWARNING);
      return false;
    }
    if (g_State.State == UpdatePending) record.AddLine("F " + std::string(*name) + ";\r\n");
  }
  return true;
}

}  // namespace

void ApplyUpdate() {
  if (g_Running) return;
  struct Running {
    Running() { g_Running = true; }
    ~Running() { g_Running = false; }
  } running;

  // A path of the updater too long for its buffer names no folder the
  // sources could be found in.
  char updaterFolder[kUpdaterFolderRoom];
  ULONGLONG totalSize = 0;
  if (!FindUpdaterFolder(updaterFolder) || !CheckSources(updaterFolder, &totalSize)) {
    ShowMessage(kSourceMissing, MB_ICONWARNING);
    return;
  }

  // A large update shows how far it has come, from the check of the files
  // (when the build took their digests: each is read once more then) to
  // the last copy. The window is closed before any message.
  const bool checked = Profile().UpdateDigests != nullptr;
  ProgressWindow progress;
  if (totalSize >= kProgressWindowThreshold)
    progress.Open(Profile().Caption, checked ? 2 * totalSize : totalSize);
  if (checked && !VerifyAll(updaterFolder, progress)) return;

  // The space is measured on the install folder's drive.
  char drive[_MAX_DRIVE];
  _splitpath(g_State.InstallFolder, drive, nullptr, nullptr, nullptr);
  ULARGE_INTEGER freeToCaller, totalBytes, totalFree;
  if (!GetDiskFreeSpaceExA(drive, &freeToCaller, &totalBytes, &totalFree)) {
    progress.Close();
    ShowMessage(kNoFreeSpaceFigure, MB_ICONWARNING);
    return;
  }
  if (freeToCaller.QuadPart < totalSize + kFreeSpaceMargin) {
    progress.Close();
    ShowMessage(kNotEnoughSpace, MB_ICONWARNING);
    return;
  }

  // The record is read in every install state; only a pending update
  // changes it. It is destroyed on every way out from here.
  char recordPath[kPathRoom];
  JoinPath(recordPath, sizeof recordPath, g_State.InstallFolder, kRecordName);
  UnInstallInfo record(recordPath);

  // From the first copy until the record is saved, Windows may not end the
  // session. The progress window goes before the record is saved: the save
  // may have a message of its own.
  ShutdownBlock block;
  CopyWatch watch(progress, block);
  if (!CopyAll(updaterFolder, record, progress, watch)) return;
  progress.Close();
  bool saved = g_State.State != UpdatePending || record.Save();
  block.End();
  if (!saved) {
    ShowMessage(kRecordFailed, MB_ICONWARNING);
    return;
  }
  ShowMessage(Profile().DoneMessage, 0);
}
