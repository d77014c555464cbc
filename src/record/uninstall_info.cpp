#include "uninstall_info.h"

#include <stdint.h>

#include <utility>
#include <vector>

#include "platform/win32.h"
#include "record/split_lines.h"
#include "shared/messages.h"
#include "shared/run_log.h"
#include "shared/screen_text.h"
#include "shared/staged_file.h"
#include "shared/win32_handles.h"

namespace {

// The largest record that the splitting can take: its count is a signed
// 32-bit integer.
const DWORD kMaxRecordSize = INT32_MAX;

}  // namespace

UnInstallInfo::UnInstallInfo(std::string filePath) : FilePath(std::move(filePath)) {
  Load();
}

UnInstallInfo::~UnInstallInfo() {}

bool UnInstallInfo::Load() {
  Lines.clear();
  unreadRecord_ = false;
  try {
    FileHandle file(CreateFileA(FilePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
      // A record that is not there is an empty one; any other failure means
      // the installer's lines exist but are not known.
      DWORD error = GetLastError();
      unreadRecord_ = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
      if (unreadRecord_)
        run_log::Failure("opening the install record", FilePath.c_str(), error);
      else
        run_log::Line("install record %s: not there", FilePath.c_str());
      return false;
    }
    unreadRecord_ = true;  // until it has been read whole

    // A size that does not fit the splitting's count (INVALID_FILE_SIZE
    // among them) cannot be read whole.
    DWORD sizeHigh = 0;
    DWORD size = GetFileSize(file.Get(), &sizeHigh);
    if (sizeHigh != 0 || size > kMaxRecordSize) {
      run_log::Line("install record %s: too large to read", FilePath.c_str());
      return false;
    }

    std::list<std::string> lines;
    {
      // At least one byte, so that the read gets a buffer.
      std::vector<char> buffer(size > 0 ? size : 1);
      DWORD read = 0;
      // A read that brings fewer bytes than the size would leave the tail
      // out of the lines, and a save would then drop it.
      if (!ReadFile(file.Get(), buffer.data(), size, &read, nullptr) || read != size) {
        run_log::Line("install record %s: read %u of its %u bytes", FilePath.c_str(),
                      static_cast<unsigned>(read), static_cast<unsigned>(size));
        return false;
      }
      file.Close();
      SplitLines(lines, buffer.data(), static_cast<int32_t>(size));
    }
    Lines.swap(lines);
    unreadRecord_ = false;
    run_log::Line("install record %s: %u lines", FilePath.c_str(), static_cast<unsigned>(Lines.size()));
    return true;
  } catch (...) {
    // Only memory exhaustion gets here; the file and the buffer are released
    // by their owners on the way out.
    Lines.clear();
    unreadRecord_ = true;
    return false;
  }
}

void UnInstallInfo::AddLine(std::string line) {
  for (const std::string &present : Lines)
    if (present == line) return;

  // The copy is made first, so that running out of memory changes nothing.
  std::list<std::string> added;
  added.push_back(std::move(line));
  if (!Lines.empty() && !Lines.back().empty() && !HasLineEnding(Lines.back())) {
    Lines.back() += "\r\n";
    // The record's last bytes may be this very line without its ending.
    if (Lines.back() == added.back()) return;
  }
  Lines.splice(Lines.end(), added);
}

bool UnInstallInfo::Save() {
  SaveResult result = SaveQuietly();
  if (result == NotCreated) ShowCreationFailure();
  return result == Saved;
}

UnInstallInfo::SaveResult UnInstallInfo::SaveQuietly() {
  if (unreadRecord_) return NotWritten;
  // The record is written beside itself and replaces itself only when
  // complete; a record that may not be written is found before that.
  StagedFile record(FilePath.c_str());
  if (!record.Create()) return NotCreated;
  for (const std::string &line : Lines) {
    // The whole line, NULs included: a lead byte may have taken one along.
    if (!record.Write(line.data(), static_cast<DWORD>(line.size()))) {
      record.Discard();
      return NotWritten;
    }
  }
  switch (record.Replace()) {
    case StagedFile::Replaced:
      return Saved;
    case StagedFile::NotFlushed:
      return NotWritten;
    case StagedFile::NotReplaced:
      break;
  }
  return NotCreated;
}

UnInstallInfo::SaveResult UnInstallInfo::CheckSave() const {
  if (unreadRecord_) return NotWritten;
  return TargetMayBeReplaced(FilePath.c_str()) ? Saved : NotCreated;
}

// The record's own message: its path, as the system named it, is the caption.
void UnInstallInfo::ShowCreationFailure() const {
  ShowMessageBox(nullptr, ScreenText::Own(kRecordNotWritten), ScreenText::FromSystem(FilePath.c_str()),
                 MB_TOPMOST | MB_ICONWARNING);
}
