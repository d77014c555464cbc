// The install record loaded from any bytes, saved and loaded again, through
// the stand-in layer's real files. Beyond not crashing:
// - the loaded lines back to back are the record's text up to its end mark,
//   with LF and LF CR written as CR LF;
// - a save writes exactly those lines, and loading what was saved gives the
//   same lines;
// - an entry added twice is there once, and a save with it loads back to the
//   same lines (but for one CR after a lone lead byte at the record's end,
//   see below);
// - a save leaves no file beside the record, and no handle stays open.
// The files live in a private folder that is removed at exit.
#include <stddef.h>
#include <stdint.h>

#include <iterator>
#include <list>
#include <string>

#include "fuzz_check.h"
#include "platform/posix/layer.h"
#include "platform/win32.h"
#include "record/uninstall_info.h"
#include "record_text.h"
#include "scratch_folder.h"

namespace {

// Whether the line's last character is a lead byte with no byte after it.
bool EndsInLoneLeadByte(const std::string &line) {
  size_t at = 0;
  bool lone = false;
  while (at < line.size()) {
    unsigned char c = static_cast<unsigned char>(line[at]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    lone = lead && at + 1 == line.size();
    at += lead ? 2 : 1;
  }
  return lone;
}

// Writes the record through the layer, as the installer would have: the
// layer keeps state per file (its attributes), so a file it sees only
// being replaced and deleted leaves none behind.
bool WriteRecord(const std::string &path, const uint8_t *data, size_t size) {
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL wrote = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  return CloseHandle(file) && wrote && written == size;
}

const ScratchFolder &Folder() {
  static ScratchFolder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = Folder().File("Setup.dat");
  FUZZ_CHECK(WriteRecord(path, data, size));
  {
    std::list<std::string> loaded;
    {
      UnInstallInfo record(path);
      FUZZ_CHECK(JoinLines(record.Lines) == ExpectedRecordText(data, size));
      loaded = record.Lines;
      FUZZ_CHECK(record.Save());
    }
    std::string saved;
    FUZZ_CHECK(ReadWholeFile(path, &saved));
    FUZZ_CHECK(saved == JoinLines(loaded));

    UnInstallInfo again(path);
    FUZZ_CHECK(again.Lines == loaded);

    const std::string entry = "F patch.pac;\r\n";
    again.AddLine(entry);
    std::list<std::string> added = again.Lines;
    again.AddLine(entry);
    FUZZ_CHECK(again.Lines == added);
    FUZZ_CHECK(again.Save());
    UnInstallInfo reloaded(path);
    std::list<std::string> expected = added;
    if (added != loaded && !loaded.empty() && EndsInLoneLeadByte(loaded.back())) {
      // The CR LF put after a last line that ends in a lone lead byte reads
      // back as that byte's trail byte and a line ending: the line gains a
      // CR, and the entry stays a line of its own.
      std::string &closed = *std::prev(expected.end(), 2);
      closed.insert(closed.size() - 1, "\r");
    }
    FUZZ_CHECK(reloaded.Lines == expected);
  }
  FUZZ_CHECK(layer::OpenHandleCount() == 0);
  FUZZ_CHECK(DeleteFileA(path.c_str()));
  FUZZ_CHECK(Folder().IsEmpty());
  return 0;
}
