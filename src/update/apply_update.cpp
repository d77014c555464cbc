#include "apply_update.h"

#include <string.h>

#include <string>

#include "frontend/product_profile.h"
#include "platform/win32.h"
#include "record/uninstall_info.h"
#include "shared/messages.h"
#include "shared/paths.h"
#include "shared/run_log.h"
#include "shared/show_message.h"
#include "shared/staged_file.h"
#include "shared/updater_state.h"
#include "update/file_copy.h"
#include "update/progress_window.h"
#include "update/shutdown_block.h"
#include "update/update_sources.h"
#include "update/verify_update_files.h"

namespace {

const char kRecordName[] = "Setup.dat";
// Room kept free beyond the update files themselves: 100,000,000 bytes.
const ULONGLONG kFreeSpaceMargin = 100000000ull;
const size_t kPathRoom = 1024;
// Update files that together hold this much (128 MiB) are copied with a
// window that shows how far the copy has come; smaller ones are over
// before a player would wonder.
const ULONGLONG kProgressWindowThreshold = 134217728ull;

// What stands between the run and its messages: the progress window, when
// it is shown, the block on the session's end, once it is made, and the
// update files the run keeps open. All of them go before any message, so
// that nothing stands over it and the player may replace a file it names.
class RunWatch : public CopyProgress {
 public:
  RunWatch(ProgressWindow &progress, UpdateSources &sources) : progress_(progress), sources_(sources) {}
  void Follow(ShutdownBlock *block) { block_ = block; }
  void Copied(DWORD bytes) override { progress_.Copied(bytes); }
  void Close() override {
    progress_.Close();
    if (block_) block_->End();
    sources_.CloseAll();
  }

 private:
  ProgressWindow &progress_;
  UpdateSources &sources_;
  ShutdownBlock *block_ = nullptr;
};

// Set while the run goes on: the copy's pump could otherwise deliver a
// click on the run button that was queued before the dialog left the
// screen, and start the run again inside itself.
bool g_Running = false;

// The record's entry for an update file: "F <name>;" and CR LF.
std::string RecordEntry(const char *name) {
  return "F " + std::string(name) + ";\r\n";
}

// Whether the run is to save the record. A pending update always records
// its files. An update already in place records those the record lacks:
// a run that stopped after its last file and before the record (a kill, a
// power cut, a record held past the waits) leaves exactly that, and only
// this run can finish it. The game folder the player chose has no record
// of the installer's to keep.
bool RecordIsToBeSaved(const UnInstallInfo &record, const UpdateSources &sources) {
  if (g_State.State == UpdatePending) return true;
  if (g_State.State != AlreadyUpdated) return false;
  for (size_t index = 0; index < sources.Count(); ++index) {
    std::string entry = RecordEntry(sources[index].name);
    bool present = false;
    for (const std::string &line : record.Lines) present = present || line == entry;
    if (!present) return true;
  }
  return false;
}

// Checks every update file against the digest the build took of it, in
// list order, before anything is written; false after the first that
// differs. The progress window, when open, shows the check as the first
// half of the update's bytes, and is closed before the message.
bool VerifyAll(const UpdateSources &sources, ProgressWindow &progress, RunWatch &watch) {
  const UpdateFileDigest *digests = Profile().UpdateDigests;
  int count = static_cast<int>(sources.Count());
  progress.ShowStage(ProgressWindow::Checking);
  for (size_t index = 0; index < sources.Count(); ++index) {
    progress.StartFile(sources[index].name, static_cast<int>(index) + 1, count);
    if (!VerifyUpdateFile(sources[index].file, sources[index].name, digests[index], &watch)) return false;
  }
  progress.ShowStage(ProgressWindow::Copying);
  return true;
}

// The name the free space is asked of: the install folder's drive, as
// _splitpath gives it ("C:"). A folder with no drive letter (a network
// share, or a path of the Linux host) has an empty drive part, which names
// no drive at all: the folder itself is asked of then, ending in a
// separator, as a network share must be named.
void FreeSpaceQueryName(char (&name)[kPathRoom]) {
  char drive[_MAX_DRIVE];
  _splitpath(g_State.InstallFolder, drive, nullptr, nullptr, nullptr);
  const char *folder = g_State.InstallFolder;
  bool endsInSeparator = *folder && !*FileNameOf(folder);
  if (drive[0])
    ConcatPath(name, sizeof name, drive, "", "");
  else
    ConcatPath(name, sizeof name, folder, endsInSeparator ? "" : "\\", "");
}

// FAT and FAT32 hold no file of 4 GiB or more: a write past that fails.
const ULONGLONG kFatFileLimit = 1ull << 32;

// Whether the install folder's volume holds files of 4 GiB and more. A
// volume that does not say is given the benefit of the doubt: the copy then
// meets its own failure.
bool VolumeHoldsLargeFiles() {
  char root[MAX_PATH + 1];
  char fileSystem[MAX_PATH + 1];
  if (!GetVolumePathNameA(g_State.InstallFolder, root, sizeof root) ||
      !GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, sizeof fileSystem)) {
    run_log::Failure("asking the file system of", g_State.InstallFolder, GetLastError());
    return true;
  }
  run_log::Line("the install folder's volume %s has the file system %s", root, fileSystem);
  return strcmp(fileSystem, "FAT") != 0 && strcmp(fileSystem, "FAT32") != 0;
}

// Whether every game file the update replaces may be written, and the
// record too when it is to be saved: what the copies and the save would
// meet at their own turn is found before anything is written, with the
// messages they would show then. A file held open (the game still running)
// is waited for as long as the copy itself would wait.
bool TargetsMayBeWritten(const UpdateSources &sources, const UnInstallInfo &record, bool recordSaved,
                         RunWatch &watch) {
  // Asked only of an update that has such a file.
  const bool largeFilesHeld = sources.LargestSize() < kFatFileLimit || VolumeHoldsLargeFiles();
  for (size_t index = 0; index < sources.Count(); ++index) {
    char target[kPathRoom];
    const OwnText *failure = nullptr;
    if (!JoinPath(target, sizeof target, g_State.InstallFolder, sources[index].name) ||
        !TargetMayBeReplaced(target))
      failure = &kTargetNotCreated;
    else if (sources[index].size >= kFatFileLimit && !largeFilesHeld)
      failure = &kWriteFailed;
    if (failure) {
      watch.Close();
      ShowMessage(*failure, MB_ICONWARNING);
      ShowMessage(kCopyFailed, MB_ICONWARNING);
      return false;
    }
  }
  UnInstallInfo::SaveResult save = recordSaved ? record.CheckSave() : UnInstallInfo::Saved;
  if (save == UnInstallInfo::Saved) return true;
  watch.Close();
  if (save == UnInstallInfo::NotCreated) record.ShowCreationFailure();
  ShowMessage(kRecordFailed, MB_ICONWARNING);
  return false;
}

// Copies every update file and, when the record is to be saved, adds its
// entry. False after the first copy that failed. The progress window, when
// open, follows the copies; it and the block on the session's end are gone
// before any message.
bool CopyAll(UpdateSources &sources, UnInstallInfo &record, bool recordSaved, ProgressWindow &progress,
             RunWatch &watch) {
  int count = static_cast<int>(sources.Count());
  for (size_t index = 0; index < sources.Count(); ++index) {
    const UpdateSource &source = sources[index];
    char target[kPathRoom];
    progress.StartFile(source.name, static_cast<int>(index) + 1, count);
    bool copied = false;
    if (JoinPath(target, sizeof target, g_State.InstallFolder, source.name)) {
      HANDLE checked = sources.Take(index);
      copied = checked != INVALID_HANDLE_VALUE ? CopyCheckedFile(target, checked, &watch)
                                               : CopyUpdateFile(target, source.path, &watch);
    }
    if (!copied) {
      watch.Close();
      ShowMessage(kCopyFailed, MB_ICONWARNING);
      return false;
    }
    if (recordSaved) record.AddLine(RecordEntry(source.name));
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

  // Every update file is opened and sized first; when the build took their
  // digests, each stays open from its check to its copy. A path of the
  // updater too long for its buffer names no folder the sources could be
  // found in.
  const bool checked = Profile().UpdateDigests != nullptr;
  char updaterFolder[kUpdaterFolderRoom];
  UpdateSources sources;
  if (!FindUpdaterFolder(updaterFolder) || !sources.Open(updaterFolder, checked)) {
    sources.CloseAll();
    ShowMessage(kSourceMissing, MB_ICONWARNING);
    return;
  }
  const ULONGLONG totalSize = sources.TotalSize();

  // A large update shows how far it has come, from the check of the files
  // (when the build took their digests: each is read once more then) to
  // the last copy. The window is closed before any message.
  ProgressWindow progress;
  RunWatch watch(progress, sources);
  if (totalSize >= kProgressWindowThreshold) progress.Open(CaptionText(), totalSize, checked);
  if (checked && !VerifyAll(sources, progress, watch)) return;

  // The space is measured on the install folder's drive.
  char drive[kPathRoom];
  FreeSpaceQueryName(drive);
  ULARGE_INTEGER freeToCaller, totalBytes, totalFree;
  if (!GetDiskFreeSpaceExA(drive, &freeToCaller, &totalBytes, &totalFree)) {
    run_log::Failure("asking the free space of", drive, GetLastError());
    watch.Close();
    ShowMessage(kNoFreeSpaceFigure, MB_ICONWARNING);
    return;
  }
  run_log::Line("free space on \"%s\": %s bytes; the update needs %s (its files, and %s to spare)", drive,
                run_log::Number(freeToCaller.QuadPart).Text(),
                run_log::Number(totalSize + kFreeSpaceMargin).Text(),
                run_log::Number(kFreeSpaceMargin).Text());
  if (freeToCaller.QuadPart < totalSize + kFreeSpaceMargin) {
    watch.Close();
    ShowMessage(kNotEnoughSpace, MB_ICONWARNING);
    return;
  }

  // The record is read in every install state. It is destroyed on every
  // way out from here.
  char recordPath[kPathRoom];
  JoinPath(recordPath, sizeof recordPath, g_State.InstallFolder, kRecordName);
  UnInstallInfo record(recordPath);
  const bool recordSaved = RecordIsToBeSaved(record, sources);
  run_log::Line(recordSaved ? "the install record is to be saved with the update's entries"
                            : "the install record is left as it is");

  // Nothing is written before everything that can be known is: a failure
  // up to here leaves the game folder exactly as it was.
  if (!TargetsMayBeWritten(sources, record, recordSaved, watch)) return;

  // From the first copy until the record is saved, Windows may not end the
  // session. The progress window goes before the record is saved, and the
  // block before any message, the record's own among them.
  ShutdownBlock block;
  watch.Follow(&block);
  const size_t linesLoaded = record.Lines.size();
  if (!CopyAll(sources, record, recordSaved, progress, watch)) return;
  if (recordSaved)
    run_log::Line("entries added to the install record: %u",
                  static_cast<unsigned>(record.Lines.size() - linesLoaded));
  progress.Close();
  // A record not saved now may still have a new copy beside it that a run
  // stopped in its save left: the run that finishes the update removes it.
  if (!recordSaved) RemoveStagingLeftovers(recordPath);
  UnInstallInfo::SaveResult saved = recordSaved ? record.SaveQuietly() : UnInstallInfo::Saved;
  watch.Close();
  if (recordSaved && saved == UnInstallInfo::Saved) run_log::Line("the install record is saved");
  if (saved != UnInstallInfo::Saved) {
    run_log::Line("the install record could not be saved");
    if (saved == UnInstallInfo::NotCreated) record.ShowCreationFailure();
    ShowMessage(kRecordFailed, MB_ICONWARNING);
    return;
  }
  ShowMessage(DoneMessageText(), 0);
}
