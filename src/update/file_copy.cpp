#include "file_copy.h"

#include "platform/win32.h"
#include "shared/message_pump.h"
#include "shared/show_message.h"
#include "shared/staged_file.h"
#include "shared/win32_handles.h"
#include "update/copy_buffer.h"

namespace {

const char kSourceNotOpened[] = "ファイルの読み込みに失敗";
const char kTargetNotCreated[] = "ファイル作成失敗";
const char kReadFailed[] = "ファイル読み込み失敗";
const char kWriteFailed[] = "ファイル書き込み失敗";

// Every handle is closed, the new copy removed and the progress taken off
// the screen before the user sees the message; the game's copy is as it
// was.
bool Fail(const char *text, CopyProgress *progress, FileHandle &source, StagedFile *target = nullptr) {
  source.Close();
  if (target) target->Discard();
  if (progress) progress->Close();
  ShowMessage(text, MB_ICONWARNING);
  return false;
}

}  // namespace

bool CopyUpdateFile(const char *targetPath, const char *sourcePath, CopyProgress *progress) {
  FileHandle source(CreateFileA(sourcePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!source.IsOpen()) return Fail(kSourceNotOpened, progress, source);

  // A size the 32-bit count cannot hold, or none at all, is refused before
  // anything is written: it could not be copied whole.
  DWORD sizeHigh = 0;
  SetLastError(ERROR_SUCCESS);
  DWORD remaining = GetFileSize(source.Get(), &sizeHigh);
  if (sizeHigh != 0 || (remaining == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS))
    return Fail(kSourceNotOpened, progress, source);

  // The new copy is written beside the game's and replaces it only once it
  // is complete, so the game's copy is never half written. A copy that may
  // not be written (read-only, or held open by the running game) is found
  // here, before anything is written.
  StagedFile target(targetPath);
  if (!target.Create()) return Fail(kTargetNotCreated, progress, source, &target);

  while (remaining != 0) {
    // Never more than the size promised, so a source that grew meanwhile
    // cannot run the count below zero.
    DWORD wanted = remaining < kChunkBytes ? remaining : kChunkBytes;
    DWORD read = 0;
    // A read that brings nothing before the end is a failure too: the
    // source turned out shorter than its size, and waiting would be forever.
    if (!ReadFile(source.Get(), g_CopyBuffer, wanted, &read, nullptr) || read == 0)
      return Fail(kReadFailed, progress, source, &target);
    remaining -= read;
    if (!target.Write(g_CopyBuffer, read)) return Fail(kWriteFailed, progress, source, &target);
    if (progress) progress->Copied(read);
    PumpOneMessage();
  }
  source.Close();
  switch (target.Replace()) {
    case StagedFile::Replaced:
      return true;
    case StagedFile::NotFlushed:
      return Fail(kWriteFailed, progress, source, &target);
    case StagedFile::NotReplaced:
      break;
  }
  return Fail(kTargetNotCreated, progress, source, &target);
}
