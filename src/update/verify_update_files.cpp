#include "verify_update_files.h"

#include "platform/win32.h"
#include "shared/message_pump.h"
#include "shared/messages.h"
#include "shared/run_log.h"
#include "shared/sha256.h"
#include "shared/show_message.h"
#include "update/copy_buffer.h"

namespace {

// The check reads every byte once more before the copy. It is the
// program's own work, so it serves the thread's windows by the clock, not
// after every chunk: about every 10 ms, every message that waits.
const DWORD kPumpInterval = 10;

// Whether the file holds exactly the bytes the digest was taken of.
bool Matches(HANDLE file, const UpdateFileDigest &expected, CopyProgress *progress) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return false;
  if (static_cast<ULONGLONG>(size.QuadPart) != expected.Size) {
    run_log::Line("  %s bytes, where the update's has %s", run_log::Number(size.QuadPart).Text(),
                  run_log::Number(expected.Size).Text());
    return false;
  }
  ULONGLONG remaining = expected.Size;

  Sha256 hash;
  DWORD pumpedAt = GetTickCount();
  while (remaining != 0) {
    DWORD wanted = remaining < kChunkBytes ? static_cast<DWORD>(remaining) : kChunkBytes;
    DWORD read = 0;
    // A file that turns out shorter than its size is not the one either.
    BOOL readDone = ReadFile(file, g_CopyBuffer, wanted, &read, nullptr);
    if (!readDone || read == 0) {
      if (readDone)
        run_log::Line("  it ended %s bytes before its size", run_log::Number(remaining).Text());
      else
        run_log::Failure("  reading", "", GetLastError());
      return false;
    }
    hash.Add(g_CopyBuffer, read);
    remaining -= read < remaining ? read : remaining;
    if (progress) progress->Copied(read);
    DWORD now = GetTickCount();
    if (now - pumpedAt >= kPumpInterval) {
      PumpWaitingMessages();
      pumpedAt = now;
    }
  }
  if (hash.Finish() == expected.Sha256) return true;
  run_log::Line("  its SHA-256 differs from the update's");
  return false;
}

// The file is named, so that the player knows which one to fetch again.
void ShowDamaged(const char *name, CopyProgress *progress) {
  if (progress) progress->Close();
  ShowMessage(FilledText(kDamaged, name).Get(), MB_ICONWARNING);
}

}  // namespace

bool VerifyUpdateFile(HANDLE file, const char *name, const UpdateFileDigest &expected,
                      CopyProgress *progress) {
  run_log::Line("checking %s against the update's size and SHA-256", name);
  if (Matches(file, expected, progress)) return true;
  ShowDamaged(name, progress);
  return false;
}
