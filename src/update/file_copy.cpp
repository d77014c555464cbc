#include "file_copy.h"

#include "shared/message_pump.h"
#include "shared/messages.h"
#include "shared/run_log.h"
#include "shared/show_message.h"
#include "shared/staged_file.h"
#include "shared/win32_handles.h"
#include "update/copy_buffer.h"

namespace {

// The new copy is removed and the progress taken off the screen before the
// user sees the message; the game's copy is as it was. The caller closes
// the source first.
bool Fail(const OwnText &text, CopyProgress *progress, StagedFile *target = nullptr) {
  if (target) target->Discard();
  if (progress) progress->Close();
  ShowMessage(text, MB_ICONWARNING);
  return false;
}

// The copy itself, from the source's current position: its size is read
// whole (64 bits), so a file of any size is copied. The source is closed
// before any message, and when the copy ends.
bool CopyFrom(FileHandle &source, const char *targetPath, CopyProgress *progress) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(source.Get(), &size)) {
    run_log::Failure("sizing the update file for", targetPath, GetLastError());
    source.Close();
    return Fail(kSourceNotOpened, progress);
  }
  ULONGLONG remaining = static_cast<ULONGLONG>(size.QuadPart);
  run_log::Line("copying %s bytes to %s", run_log::Number(remaining).Text(), targetPath);

  // The new copy is written beside the game's and replaces it only once it
  // is complete, so the game's copy is never half written. A copy that may
  // not be written (read-only, or held open by the running game) is found
  // here, before anything is written.
  StagedFile target(targetPath);
  if (!target.Create()) {
    source.Close();
    return Fail(kTargetNotCreated, progress, &target);
  }

  while (remaining != 0) {
    // Never more than the size promised, so a source that grew meanwhile
    // cannot run the count below zero.
    DWORD wanted = remaining < kChunkBytes ? static_cast<DWORD>(remaining) : kChunkBytes;
    DWORD read = 0;
    // A read that brings nothing before the end is a failure too: the
    // source turned out shorter than its size, and waiting would be forever.
    BOOL readDone = ReadFile(source.Get(), g_CopyBuffer, wanted, &read, nullptr);
    if (!readDone || read == 0) {
      if (readDone)
        run_log::Line("the update file ended %s bytes before its size", run_log::Number(remaining).Text());
      else
        run_log::Failure("reading the update file for", targetPath, GetLastError());
      source.Close();
      return Fail(kReadFailed, progress, &target);
    }
    remaining -= read;
    if (!target.Write(g_CopyBuffer, read)) {
      source.Close();
      return Fail(kWriteFailed, progress, &target);
    }
    if (progress) progress->Copied(read);
    PumpOneMessage();
  }
  source.Close();
  switch (target.Replace()) {
    case StagedFile::Replaced:
      return true;
    case StagedFile::NotFlushed:
      return Fail(kWriteFailed, progress, &target);
    case StagedFile::NotReplaced:
      break;
  }
  return Fail(kTargetNotCreated, progress, &target);
}

}  // namespace

bool CopyUpdateFile(const char *targetPath, const char *sourcePath, CopyProgress *progress) {
  FileHandle source(CreateFileA(sourcePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!source.IsOpen()) {
    run_log::Failure("opening", sourcePath, GetLastError());
    return Fail(kSourceNotOpened, progress);
  }
  return CopyFrom(source, targetPath, progress);
}

bool CopyCheckedFile(const char *targetPath, HANDLE checkedSource, CopyProgress *progress) {
  FileHandle source(checkedSource);
  // The check read it to its end: back to the start.
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(source.Get(), start, nullptr, FILE_BEGIN)) {
    run_log::Failure("rewinding the update file for", targetPath, GetLastError());
    source.Close();
    return Fail(kReadFailed, progress);
  }
  return CopyFrom(source, targetPath, progress);
}
