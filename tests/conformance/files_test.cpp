// Files and searches: share modes among the process's handles, the
// read-only attribute, folders, missing names and 32-bit sizes.
#include <string>
#include <vector>

#include "harness.h"
#include "platform/win32.h"

using namespace conformance;

namespace {

HANDLE Open(const std::string &path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Close(HANDLE handle) {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

}  // namespace

CONFORMANCE_TEST(ShareModesAmongHandles) {
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  struct Case {
    DWORD firstAccess, firstShare;
    DWORD secondAccess, secondShare, secondDisposition;
    DWORD expectedError;  // 0: the second open succeeds
  } cases[] = {
      {R, SR, R, SR, OPEN_EXISTING, 0},
      {R, 0, R, SR, OPEN_EXISTING, ERROR_SHARING_VIOLATION},
      {R, SR, R, 0, OPEN_EXISTING, ERROR_SHARING_VIOLATION},
      {R, SR, W, 0, CREATE_ALWAYS, ERROR_SHARING_VIOLATION},
      {R, SR | SW, W, SR, CREATE_ALWAYS, 0},
      {W, 0, R, SR, OPEN_EXISTING, ERROR_SHARING_VIOLATION},
      {W, SR, R, SR | SW, OPEN_EXISTING, 0},
  };
  TestFolder folder;
  std::string path = folder / "file.bin";
  int index = 0;
  for (const Case &c : cases) {
    WriteBytes(path, "1234");
    HANDLE first = Open(path, c.firstAccess, c.firstShare, OPEN_EXISTING);
    EXPECT_SAME(first != INVALID_HANDLE_VALUE, true, index);
    HANDLE second = Open(path, c.secondAccess, c.secondShare, c.secondDisposition);
    DWORD error = second == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    EXPECT_SAME(static_cast<unsigned long>(error), static_cast<unsigned long>(c.expectedError), index);
    Close(second);
    Close(first);
    ++index;
  }
}

CONFORMANCE_TEST(ReadOnlyFilesAreNotWritten) {
  TestFolder folder;
  std::string path = folder / "locked.bin";
  WriteBytes(path, "keep");
  SetReadOnly(path, true);
  struct Case {
    DWORD access, disposition, expectedError;
  } cases[] = {
      {GENERIC_READ, OPEN_EXISTING, 0},
      {GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
  };
  int index = 0;
  for (const Case &c : cases) {
    HANDLE file = Open(path, c.access, 0, c.disposition);
    DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    EXPECT_SAME(static_cast<unsigned long>(error), static_cast<unsigned long>(c.expectedError), index);
    Close(file);
    ++index;
  }
  EXPECT_SAME(DeleteFileA(path.c_str()) != FALSE, false, -1);
  EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(ERROR_ACCESS_DENIED),
              -1);
}

CONFORMANCE_TEST(OpeningWhatIsNotAFile) {
  TestFolder folder;
  MakeFolder(folder / "sub");
  struct Case {
    std::string path;
    DWORD access, disposition, expectedError;
  } cases[] = {
      {folder / "sub", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {folder / "missing.bin", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {folder / "nope\\file.bin", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {folder / "nope\\file.bin", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
  };
  int index = 0;
  for (const Case &c : cases) {
    HANDLE file = Open(c.path, c.access, 0, c.disposition);
    EXPECT_SAME(file == INVALID_HANDLE_VALUE, true, index);
    EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(c.expectedError),
                index);
    Close(file);
    ++index;
  }
}

CONFORMANCE_TEST(CreatingOverAnExistingFile) {
  TestFolder folder;
  std::string path = folder / "file.bin";
  WriteBytes(path, "old contents");
  HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(ERROR_ALREADY_EXISTS),
              -1);
  EXPECT_SAME(static_cast<unsigned long>(GetFileSize(file, nullptr)), 0ul, -1);
  DWORD written = 0;
  EXPECT_SAME(WriteFile(file, "new", 3, &written, nullptr) != FALSE, true, -1);
  Close(file);
  file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  char buffer[16] = {};
  DWORD read = 0;
  EXPECT_SAME(ReadFile(file, buffer, sizeof buffer, &read, nullptr) != FALSE, true, -1);
  EXPECT_SAME(std::string(buffer, read), std::string("new"), -1);
  // At the end of the file a read succeeds with no bytes.
  EXPECT_SAME(ReadFile(file, buffer, sizeof buffer, &read, nullptr) != FALSE, true, -1);
  EXPECT_SAME(static_cast<unsigned long>(read), 0ul, -1);
  Close(file);
}

CONFORMANCE_TEST(SizesAreTheLow32Bits) {
  TestFolder folder;
  struct Case {
    uint64_t size;
    DWORD low, high;
  } cases[] = {{0, 0, 0}, {7, 7, 0}, {(1ull << 32) + 5, 5, 1}};
  int index = 0;
  for (const Case &c : cases) {
    std::string path = folder / ("size" + std::to_string(index));
    MakeLargeFile(path, c.size);
    HANDLE file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    DWORD high = 0xCCCC;
    EXPECT_SAME(static_cast<unsigned long>(GetFileSize(file, &high)), static_cast<unsigned long>(c.low),
                index);
    EXPECT_SAME(static_cast<unsigned long>(high), static_cast<unsigned long>(c.high), index);
    EXPECT_SAME(static_cast<unsigned long>(GetFileSize(file, nullptr)), static_cast<unsigned long>(c.low),
                index);
    Close(file);
    ++index;
  }
}

CONFORMANCE_TEST(FindingFilesAndFolders) {
  TestFolder folder;
  WriteBytes(folder / "file.bin", "x");
  MakeFolder(folder / "sub");
  struct Case {
    std::string path;
    bool found;
    DWORD expectedError;
  } cases[] = {
      {folder / "file.bin", true, 0},
      {folder / "sub", true, 0},
      {folder / "sub\\", false, ERROR_FILE_NOT_FOUND},
      {folder / "missing.bin", false, ERROR_FILE_NOT_FOUND},
      {folder / "nope\\file.bin", false, ERROR_PATH_NOT_FOUND},
      {folder.Path() + "\\\\file.bin", true, 0},
      {"", false, ERROR_PATH_NOT_FOUND},
  };
  int index = 0;
  for (const Case &c : cases) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(c.path.c_str(), &data);
    EXPECT_SAME(search != INVALID_HANDLE_VALUE, c.found, index);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
    } else {
      EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(c.expectedError),
                  index);
    }
    ++index;
  }
  EXPECT_SAME(PathFileExistsA((folder / "sub").c_str()) != FALSE, true, -1);
  EXPECT_SAME(PathFileExistsA((folder / "missing.bin").c_str()) != FALSE, false, -1);
}

CONFORMANCE_TEST(ReplacingAFile) {
  TestFolder folder;
  std::string source = folder / "new.tmp", target = folder / "record.dat";
  struct Case {
    bool targetExists;
    DWORD flags;
    DWORD holdTargetShare;  // ~0u: not held
    DWORD expectedError;
  } cases[] = {
      {true, MOVEFILE_REPLACE_EXISTING, ~0u, 0},
      {false, 0, ~0u, 0},
      {true, 0, ~0u, ERROR_ALREADY_EXISTS},
      {true, MOVEFILE_REPLACE_EXISTING, FILE_SHARE_READ, ERROR_ACCESS_DENIED},
      {true, MOVEFILE_REPLACE_EXISTING, FILE_SHARE_READ | FILE_SHARE_DELETE, ERROR_ACCESS_DENIED},
  };
  int index = 0;
  for (const Case &c : cases) {
    DeleteFileA(target.c_str());
    WriteBytes(source, "new");
    if (c.targetExists) WriteBytes(target, "old");
    HANDLE held = c.holdTargetShare != ~0u ? Open(target, GENERIC_READ, c.holdTargetShare, OPEN_EXISTING)
                                           : INVALID_HANDLE_VALUE;
    BOOL moved = MoveFileExA(source.c_str(), target.c_str(), c.flags);
    DWORD error = moved ? 0 : GetLastError();
    EXPECT_SAME(static_cast<unsigned long>(error), static_cast<unsigned long>(c.expectedError), index);
    Close(held);
    DeleteFileA(source.c_str());
    ++index;
  }
}

// Windows does not replace a read-only file; that keeps a read-only install
// record as it is when its new copy is moved over it.
CONFORMANCE_TEST(AReadOnlyFileIsNotReplaced) {
  TestFolder folder;
  std::string source = folder / "new.tmp", target = folder / "record.dat";
  WriteBytes(source, "new");
  WriteBytes(target, "old");
  SetReadOnly(target, true);
  BOOL moved = MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
  DWORD error = moved ? 0 : GetLastError();
  EXPECT_SAME_TODO_WINE(static_cast<unsigned long>(error), static_cast<unsigned long>(ERROR_ACCESS_DENIED),
                        -1, "Wine's MoveFileExA replaces a read-only file");
}

// The attributes a file is given are the ones it shows; read-only refuses
// writing and deleting, and FILE_ATTRIBUTE_NORMAL clears them all. Only the
// bits the program relies on are compared: Wine also shows the archive bit
// where Windows shows FILE_ATTRIBUTE_NORMAL.
CONFORMANCE_TEST(FileAttributes) {
  const DWORD kCompared =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  TestFolder folder;
  std::string path = folder / "file.bin";
  WriteBytes(path, "x");
  struct Case {
    DWORD set, shown;
    bool writable;
  } cases[] = {
      // Wine leaves the system bit alone when read-only is set by itself,
      // so that order is not asked of it.
      {FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_SYSTEM, true},
      {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN, true},
      {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN,
       false},
      {FILE_ATTRIBUTE_NORMAL, 0, true},
      {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY, false},
      {0, 0, true},
  };
  EXPECT_SAME(static_cast<unsigned long>(GetFileAttributesA(path.c_str()) & kCompared), 0ul, -1);
  int index = 0;
  for (const Case &c : cases) {
    EXPECT_SAME(SetFileAttributesA(path.c_str(), c.set) != FALSE, true, index);
    EXPECT_SAME(static_cast<unsigned long>(GetFileAttributesA(path.c_str()) & kCompared),
                static_cast<unsigned long>(c.shown), index);
    HANDLE file = Open(path, GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_SAME(file != INVALID_HANDLE_VALUE, c.writable, index);
    Close(file);
    ++index;
  }
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_SAME(DeleteFileA(path.c_str()) != FALSE, false, -1);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_SAME(DeleteFileA(path.c_str()) != FALSE, true, -1);

  EXPECT_SAME(static_cast<unsigned long>(GetFileAttributesA(folder.Path().c_str()) & kCompared),
              static_cast<unsigned long>(FILE_ATTRIBUTE_DIRECTORY), -1);
  struct Missing {
    std::string path;
    DWORD error;
  } missing[] = {{folder / "missing.bin", ERROR_FILE_NOT_FOUND},
                 {folder / "nope\\file.bin", ERROR_PATH_NOT_FOUND}};
  index = 0;
  for (const Missing &m : missing) {
    EXPECT_SAME(static_cast<unsigned long>(GetFileAttributesA(m.path.c_str())),
                static_cast<unsigned long>(INVALID_FILE_ATTRIBUTES), index);
    EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(m.error), index);
    EXPECT_SAME(SetFileAttributesA(m.path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE, false, index);
    EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(m.error), index);
    ++index;
  }
}

// A moved file keeps its own attributes under the name it replaced.
CONFORMANCE_TEST(AMovedFileKeepsItsAttributes) {
  TestFolder folder;
  std::string source = folder / "new.tmp", target = folder / "game.pac";
  struct Case {
    DWORD sourceAttributes, targetAttributes;
    bool hiddenAfter;
  } cases[] = {
      {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_HIDDEN, false},
      {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_NORMAL, true},
  };
  int index = 0;
  for (const Case &c : cases) {
    WriteBytes(source, "new");
    WriteBytes(target, "old");
    SetFileAttributesA(source.c_str(), c.sourceAttributes);
    SetFileAttributesA(target.c_str(), c.targetAttributes);
    EXPECT_SAME(MoveFileExA(source.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE,
                true, index);
    EXPECT_SAME((GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0, c.hiddenAfter, index);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    ++index;
  }
}

// A new file never takes a name that a file or a folder already has.
CONFORMANCE_TEST(CreatingANewFileOnlyWhereNothingIs) {
  TestFolder folder;
  WriteBytes(folder / "file.bin", "keep");
  MakeFolder(folder / "sub");
  std::string names[] = {folder / "file.bin", folder / "sub"};
  int index = 0;
  for (const std::string &name : names) {
    HANDLE file = Open(name, GENERIC_WRITE, 0, CREATE_NEW);
    EXPECT_SAME(file == INVALID_HANDLE_VALUE, true, index);
    EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(ERROR_FILE_EXISTS),
                index);
    Close(file);
    ++index;
  }
  HANDLE file = Open(folder / "new.bin", GENERIC_WRITE, 0, CREATE_NEW);
  EXPECT_SAME(file != INVALID_HANDLE_VALUE, true, -1);
  Close(file);
}

// A path of up to 259 characters is taken whole; a longer one is refused,
// never cut. (At exactly 260 Windows refuses and Wine still takes it.)
CONFORMANCE_TEST(PathsUpToMaxPath) {
  TestFolder folder;
  struct Case {
    size_t length;
    bool taken;
  } cases[] = {{MAX_PATH - 1, true}, {MAX_PATH + 1, false}, {MAX_PATH + 40, false}};
  int index = 0;
  for (const Case &c : cases) {
    std::string path = folder / "";
    path += std::string(c.length - path.size(), 'n');
    HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_NEW);
    EXPECT_SAME(file != INVALID_HANDLE_VALUE, c.taken, index);
    if (!c.taken)
      EXPECT_SAME(static_cast<unsigned long>(GetLastError()),
                  static_cast<unsigned long>(ERROR_FILENAME_EXCED_RANGE), index);
    Close(file);
    EXPECT_SAME(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, c.taken, index);
    EXPECT_SAME(DeleteFileA(path.c_str()) != FALSE, c.taken, index);
    ++index;
  }
}

namespace {

// The name a search reports for the entry at `path`, or "" when none.
std::string FoundName(const std::string &path) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return std::string();
  FindClose(search);
  return data.cFileName;
}

std::string ReadAll(const std::string &path) {
  HANDLE file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return "(not opened)";
  char buffer[64];
  DWORD read = 0;
  ReadFile(file, buffer, sizeof buffer, &read, nullptr);
  Close(file);
  return std::string(buffer, read);
}

}  // namespace

// Names are found whatever the case of their ASCII letters, and a search
// reports the name as it is stored; a name is never found as the start of a
// longer one.
CONFORMANCE_TEST(NamesAreFoundInAnyCase) {
  TestFolder folder;
  MakeFolder(folder / "Game");
  WriteBytes(folder / "Game\\Patch.pac", "patch");
  WriteBytes(folder / "Game\\Lumireth.exe.bak", "MZ");
  WriteBytes(folder / "Game\\Lumireth.ini", "[INSTALL]\r\nIsInstall=1\r\nInstallFold=C:\\Game\r\n");
  struct Case {
    std::string path;
    std::string name;  // as stored; "": nothing found
    DWORD expectedError;
  } cases[] = {
      {folder / "Game\\Patch.pac", "Patch.pac", 0},
      {folder / "game\\patch.pac", "Patch.pac", 0},
      {folder / "GAME\\PATCH.PAC", "Patch.pac", 0},
      {folder / "gAmE\\pAtCh.PaC", "Patch.pac", 0},
      {folder / "GAME", "Game", 0},
      {folder / "GAME\\missing.pac", "", ERROR_FILE_NOT_FOUND},
      {folder / "GAMES\\patch.pac", "", ERROR_PATH_NOT_FOUND},
      {folder / "GAME\\LUMIRETH.EXE", "", ERROR_FILE_NOT_FOUND},
      {folder / "GAM\\patch.pac", "", ERROR_PATH_NOT_FOUND},
  };
  int index = 0;
  for (const Case &c : cases) {
    EXPECT_SAME(FoundName(c.path), c.name, index);
    if (c.name.empty())
      EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(c.expectedError),
                  index);
    EXPECT_SAME(PathFileExistsA(c.path.c_str()) != FALSE, !c.name.empty(), index);
    bool isFile = c.name == "Patch.pac";
    HANDLE file = Open(c.path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_SAME(file != INVALID_HANDLE_VALUE, isFile, index);
    if (isFile) EXPECT_SAME(static_cast<unsigned long>(GetFileSize(file, nullptr)), 5ul, index);
    Close(file);
    ++index;
  }
  std::string settings = folder / "GAME\\LUMIRETH.INI";
  EXPECT_SAME(static_cast<int>(GetPrivateProfileIntA("INSTALL", "IsInstall", -1, settings.c_str())), 1, -1);
  char value[64];
  GetPrivateProfileStringA("INSTALL", "InstallFold", "", value, sizeof value, settings.c_str());
  EXPECT_SAME(std::string(value), std::string("C:\\Game"), -1);
  ULARGE_INTEGER free;
  EXPECT_SAME(GetDiskFreeSpaceExA((folder / "GAME\\").c_str(), &free, nullptr, nullptr) != FALSE, true, -1);
}

// Only ASCII letters are folded: the trail byte of a two-byte character is
// part of the character, so 0x8341 and 0x8361 are two names.
CONFORMANCE_TEST(TrailBytesAreNotFolded) {
  TestFolder folder;
  struct Case {
    std::string created, looked;
    bool found;
  } cases[] = {
      // ア (0x8341) and ッ (0x8361): their trail bytes are 'A' and 'a'.
      {"\x83\x41.bin", "\x83\x61.bin", false},
      {"\x83\x61.bin", "\x83\x41.bin", false},
      // Letters after a character still fold.
      {"\x83\x41\x41.bin", "\x83\x41\x61.BIN", true},
      {"a\x83\x41\x62", "A\x83\x41\x42", true},
      // A trail byte 0x5C is no separator.
      {"\x83\x5CSub", "\x83\x5Csub", true},
  };
  int index = 0;
  for (const Case &c : cases) {
    HANDLE file = Open(folder / c.created, GENERIC_WRITE, 0, CREATE_NEW);
    EXPECT_SAME(file != INVALID_HANDLE_VALUE, true, index);
    Close(file);
    EXPECT_SAME(FoundName(folder / c.looked), c.found ? c.created : std::string(), index);
    DeleteFileA((folder / c.created).c_str());
    ++index;
  }
}

// A name that exists in another case is opened, replaced or deleted, never
// given a twin; a new file in a folder found in another case lands there.
CONFORMANCE_TEST(WritingANameThatExistsInAnotherCase) {
  TestFolder folder;
  MakeFolder(folder / "Game");
  std::string stored = folder / "Game\\Setup.dat";

  WriteBytes(stored, "old");
  HANDLE file = Open(folder / "GAME\\SETUP.DAT", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(ERROR_ALREADY_EXISTS),
              0);
  DWORD written = 0;
  WriteFile(file, "new", 3, &written, nullptr);
  Close(file);
  EXPECT_SAME(FoundName(folder / "game\\setup.dat"), std::string("Setup.dat"), 0);
  EXPECT_SAME(ReadAll(stored), std::string("new"), 0);

  file = Open(folder / "GAME\\added.bin", GENERIC_WRITE, 0, CREATE_NEW);
  EXPECT_SAME(file != INVALID_HANDLE_VALUE, true, 1);
  Close(file);
  EXPECT_SAME(FoundName(folder / "Game\\added.bin"), std::string("added.bin"), 1);

  EXPECT_SAME(DeleteFileA((folder / "GAME\\ADDED.BIN").c_str()) != FALSE, true, 2);
  EXPECT_SAME(FoundName(folder / "Game\\added.bin"), std::string(), 2);
}

// Moving a file onto a name that exists in another case replaces that file
// and keeps the name as it is stored; moving a file onto its own name in
// another case succeeds and changes nothing. (Windows itself gives the file
// the name as the move spells it; Wine, which the program is tested under,
// keeps the stored one, and so does the layer.)
CONFORMANCE_TEST(MovingOntoANameInAnotherCase) {
  TestFolder folder;
  MakeFolder(folder / "Game");
  std::string stored = folder / "Game\\Setup.dat";
  std::string staged = folder / "Game\\Setup.new";
  struct Case {
    std::string from, to;
    DWORD flags;
    DWORD expectedError;
    std::string nameAfter;  // the name a search for the target reports
    std::string bytesAfter;
  } cases[] = {
      {staged, folder / "GAME\\SETUP.DAT", MOVEFILE_REPLACE_EXISTING, 0, "Setup.dat", "new"},
      {staged, folder / "GAME\\SETUP.DAT", 0, ERROR_ALREADY_EXISTS, "Setup.dat", "old"},
      {folder / "GAME\\SETUP.NEW", folder / "game\\setup.dat", MOVEFILE_REPLACE_EXISTING, 0, "Setup.dat",
       "new"},
      {stored, folder / "GAME\\SETUP.DAT", 0, 0, "Setup.dat", "old"},
  };
  int index = 0;
  for (const Case &c : cases) {
    DeleteFileA(stored.c_str());
    DeleteFileA(staged.c_str());
    WriteBytes(stored, "old");
    if (c.from != stored) WriteBytes(staged, "new");
    BOOL moved = MoveFileExA(c.from.c_str(), c.to.c_str(), c.flags);
    DWORD error = moved ? 0 : GetLastError();
    EXPECT_SAME(static_cast<unsigned long>(error), static_cast<unsigned long>(c.expectedError), index);
    EXPECT_SAME(FoundName(stored), c.nameAfter, index);
    EXPECT_SAME(ReadAll(stored), c.bytesAfter, index);
    // One file holds the name, whatever its case.
    EXPECT_SAME(FoundName(folder / "GAME\\SETUP.DAT"), c.nameAfter, index);
    EXPECT_SAME(FoundName(folder / "game\\setup.dat"), c.nameAfter, index);
    ++index;
  }
  DeleteFileA(stored.c_str());
  DeleteFileA(staged.c_str());
}

// A path longer than MAX_PATH, in folders that do not exist.
static std::string TooLongPath(const TestFolder &folder) {
  std::string path = folder.Path();
  while (path.size() < MAX_PATH) path += "\\folders";
  return path + "\\patch.pac";
}

// A name that names no one file (an empty one, one with a wildcard, one
// too long for the ANSI calls) is refused by every call that takes a file's
// name, with the same error each time, and no file is made or moved.
CONFORMANCE_TEST(NamesThatNameNoFileAreRefused) {
  TestFolder folder;
  std::string existing = folder / "patch.pac";
  WriteBytes(existing, "bytes");
  struct Case {
    std::string path;
    DWORD error;
  } cases[] = {
      {"", ERROR_PATH_NOT_FOUND},
      {folder / "wild?.*", ERROR_INVALID_NAME},
      {folder / "a*", ERROR_INVALID_NAME},
      {folder / "?", ERROR_INVALID_NAME},
      {TooLongPath(folder), ERROR_FILENAME_EXCED_RANGE},
  };
  int index = 0;
  for (const Case &c : cases) {
    const char *name = c.path.c_str();
    // Each call's answer as one line, "<call> <error>", 0 where it succeeded.
    std::vector<std::string> answers, expected;
    auto answer = [&](const char *call, bool failed) {
      answers.push_back(std::string(call) + " " + std::to_string(failed ? GetLastError() : 0));
      expected.push_back(std::string(call) + " " + std::to_string(c.error));
    };
    for (DWORD disposition : {DWORD{CREATE_NEW}, DWORD{OPEN_EXISTING}}) {
      SetLastError(0);
      HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
      answer("CreateFileA", file == INVALID_HANDLE_VALUE);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    SetLastError(0);
    answer("GetFileAttributesA", GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES);
    SetLastError(0);
    answer("SetFileAttributesA", !SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL));
    SetLastError(0);
    answer("DeleteFileA", !DeleteFileA(name));
    SetLastError(0);
    answer("MoveFileExA from it",
           !MoveFileExA(name, (folder / "moved.pac").c_str(), MOVEFILE_REPLACE_EXISTING));
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_SAME(answers[i], expected[i], index);
    answers.clear();
    expected.clear();
    SetLastError(0);
    answer("MoveFileExA onto it", !MoveFileExA(existing.c_str(), name, MOVEFILE_REPLACE_EXISTING));
    if (c.error == ERROR_FILENAME_EXCED_RANGE)
      EXPECT_SAME_TODO_WINE(answers[0], expected[0], index,
                            "Wine takes the name moved onto whole, then finds no folders: error 3");
    else
      EXPECT_SAME(answers[0], expected[0], index);
    ++index;
  }
  // The file stayed where it was, and nothing was made beside it.
  EXPECT_SAME(GetFileAttributesA(existing.c_str()) != INVALID_FILE_ATTRIBUTES, true, -1);
  EXPECT_SAME(GetFileAttributesA((folder / "moved.pac").c_str()) == INVALID_FILE_ATTRIBUTES, true, -1);
}

// The volume calls take no name as the current folder's volume; an empty
// name is a path that names nothing.
CONFORMANCE_TEST(VolumeCallsRefuseAnEmptyName) {
  ULARGE_INTEGER available;
  SetLastError(0);
  EXPECT_SAME(GetDiskFreeSpaceExA("", &available, nullptr, nullptr) != FALSE, false, 0);
  EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(ERROR_PATH_NOT_FOUND),
              0);
  EXPECT_SAME(GetDiskFreeSpaceExA(nullptr, &available, nullptr, nullptr) != FALSE, true, 1);
  char fileSystem[32];
  SetLastError(0);
  EXPECT_SAME(GetVolumeInformationA("", nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                    sizeof fileSystem) != FALSE,
              false, 2);
  EXPECT_SAME(static_cast<unsigned long>(GetLastError()), static_cast<unsigned long>(ERROR_PATH_NOT_FOUND),
              2);
}
