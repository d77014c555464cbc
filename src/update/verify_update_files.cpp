#include "verify_update_files.h"

#include "platform/win32.h"
#include "shared/message_pump.h"
#include "shared/sha256.h"
#include "shared/show_message.h"
#include "shared/win32_handles.h"
#include "update/copy_buffer.h"

namespace {

// The update file is damaged or belongs to another update; download them
// all again and put them beside this program. Worded for a player who will
// look the message up.
const char kDamaged[] =
    "更新ファイル「%s」が壊れているか、別の更新のファイルです。\r\n"
    "配布されたファイルをすべてもう一度ダウンロードし、この更新プログラムと同じフォルダーに置いてから"
    "実行してください。";

// Whether the file holds exactly the bytes the digest was taken of.
bool Matches(const char *path, const UpdateFileDigest &expected, CopyProgress *progress) {
  FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return false;
  DWORD sizeHigh = 0;
  SetLastError(ERROR_SUCCESS);
  DWORD sizeLow = GetFileSize(file.Get(), &sizeHigh);
  if (sizeLow == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
  unsigned long long remaining = (static_cast<unsigned long long>(sizeHigh) << 32) | sizeLow;
  if (remaining != expected.Size) return false;

  Sha256 hash;
  while (remaining != 0) {
    DWORD wanted = remaining < kChunkBytes ? static_cast<DWORD>(remaining) : kChunkBytes;
    DWORD read = 0;
    // A file that turns out shorter than its size is not the one either.
    if (!ReadFile(file.Get(), g_CopyBuffer, wanted, &read, nullptr) || read == 0) return false;
    hash.Add(g_CopyBuffer, read);
    remaining -= read;
    if (progress) progress->Copied(read);
    PumpOneMessage();
  }
  return hash.Finish() == expected.Sha256;
}

void ShowDamaged(const char *name, CopyProgress *progress) {
  if (progress) progress->Close();
  char text[1024];
  if (static_cast<size_t>(lstrlenA(name)) + sizeof kDamaged > sizeof text) name = "";
  wsprintfA(text, kDamaged, name);
  ShowMessage(text, MB_ICONWARNING);
}

}  // namespace

bool VerifyUpdateFile(const char *path, const char *name, const UpdateFileDigest &expected,
                      CopyProgress *progress) {
  if (Matches(path, expected, progress)) return true;
  ShowDamaged(name, progress);
  return false;
}
