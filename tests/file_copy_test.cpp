// Copying one update file: chunks of at most 65,532 bytes, one message
// pumped after each, written beside the game's copy and put in its place
// whole; every failure with its message and the game's copy as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/updater_fixture.h"
#include "update/file_copy.h"

namespace {

const UINT kWarning = 0x40030;  // MB_TOPMOST | MB_ICONWARNING

class CopyTest : public UpdaterTest {
 protected:
  std::string source() const { return UpdatePath("patch.pac"); }
  std::string target() const { return GamePath("patch.pac"); }
  bool Copy() { return CopyUpdateFile(target().c_str(), source().c_str()); }

  static std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
  }

  std::vector<uint64_t> FirstArgs(const char *call) {
    std::vector<uint64_t> sizes;
    for (const testctl::Call &c : testctl::CallsNamed(call)) sizes.push_back(c.args.at(0));
    return sizes;
  }

  // The messages shown, in order.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const testctl::Window &w : testctl::Transcript()) {
      EXPECT_EQ(w.style, kWarning);
      EXPECT_EQ(w.caption, Cp932(u8"ミルフェネア 更新プログラム"));
      texts.push_back(w.text);
    }
    return texts;
  }
};

TEST_F(CopyTest, ChunksOfAtMost65532BytesEachFollowedByOnePump) {
  struct Case {
    size_t size;
    std::vector<uint64_t> reads;
  } cases[] = {
      {0, {}}, {1, {1}}, {65532, {65532}}, {65533, {65532, 1}}, {3 * 65532 + 10, {65532, 65532, 65532, 10}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    testctl::Reset();
    WriteGameFile("patch.pac", std::string(100000, 'o'));  // an older, longer copy
    WriteUpdateFile("patch.pac", Pattern(c.size));
    EXPECT_TRUE(Copy());
    EXPECT_EQ(ReadBytes(target()), Pattern(c.size));
    EXPECT_EQ(FirstArgs("ReadFile"), c.reads);
    EXPECT_EQ(FirstArgs("WriteFile"), c.reads);
    EXPECT_EQ(testctl::CallsNamed("PeekMessageA").size(), c.reads.size());
    EXPECT_TRUE(testctl::Transcript().empty());
  }
}

TEST_F(CopyTest, WritesTheNewCopyBesideTheTargetThenPutsItInPlace) {
  for (bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "over the game's copy" : "no copy yet");
    testctl::Reset();
    remove(target().c_str());
    if (targetExists) WriteGameFile("patch.pac", "old");
    WriteUpdateFile("patch.pac", "new");
    ASSERT_TRUE(Copy());
    const std::string staging = GameFolder() + "/~atch.pac";
    auto opens = testctl::CallsNamed("CreateFileA");
    ASSERT_EQ(opens.size(), 3u);
    EXPECT_EQ(opens[0].path, source());
    EXPECT_EQ(opens[0].args, (std::vector<uint64_t>{GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0x80}));
    // The game's copy is only asked whether it may be written; the bytes go
    // into a new file of the same length of name, made for this copy alone.
    EXPECT_EQ(opens[1].path, target());
    EXPECT_EQ(opens[1].args, (std::vector<uint64_t>{GENERIC_WRITE, 0, OPEN_EXISTING, 0x80}));
    EXPECT_EQ(opens[2].path, staging);
    EXPECT_EQ(opens[2].args, (std::vector<uint64_t>{GENERIC_WRITE, 0, CREATE_NEW, 0x08000080}));
    ASSERT_EQ(testctl::CallsNamed("WriteFile").size(), 1u);
    EXPECT_EQ(testctl::CallsNamed("WriteFile")[0].path, staging);
    ASSERT_EQ(testctl::CallsNamed("FlushFileBuffers").size(), 1u);
    auto moves = testctl::CallsNamed("MoveFileExA");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].path, target());
    EXPECT_EQ(moves[0].args, (std::vector<uint64_t>{MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH}));
    // The flush comes before the rename, so the name never holds unwritten bytes.
    std::vector<std::string> order;
    for (const testctl::Call &call : testctl::Calls())
      if (call.name == "FlushFileBuffers" || call.name == "MoveFileExA") order.push_back(call.name);
    EXPECT_EQ(order, (std::vector<std::string>{"FlushFileBuffers", "MoveFileExA"}));
    EXPECT_EQ(ReadBytes(target()), "new");
    EXPECT_EQ(FolderEntries(GameFolder()), std::vector<std::string>{"patch.pac"});
    auto pump = testctl::CallsNamed("PeekMessageA");
    ASSERT_EQ(pump.size(), 1u);
    EXPECT_EQ(pump[0].args, (std::vector<uint64_t>{0, 0, 0, PM_REMOVE}));
  }
}

// Every failure leaves the game's copy with its previous bytes, or missing
// when it was missing, and no new file beside it.
TEST_F(CopyTest, FailuresShowTheirMessageAndLeaveTheTargetAsItWas) {
  enum Setup { None, SourceMissing, TargetReadOnly, TargetHeld, TargetFolder, Injected };
  const std::string old = "the game's older copy";
  const size_t size = 65533;
  struct Case {
    const char *what;
    Setup setup;
    const char *call;  // the injected failure
    const char *pathPart;
    int nth;
    const char *message;
  } cases[] = {
      {"source missing", SourceMissing, nullptr, "", 0, u8"ファイルの読み込みに失敗"},
      {"target read-only", TargetReadOnly, nullptr, "", 0, u8"ファイル作成失敗"},
      {"target held open", TargetHeld, nullptr, "", 0, u8"ファイル作成失敗"},
      {"target is a folder", TargetFolder, nullptr, "", 0, u8"ファイル作成失敗"},
      {"the new file not created", Injected, "CreateFileA", "~atch.pac", 1, u8"ファイル作成失敗"},
      {"the first read", Injected, "ReadFile", "update", 1, u8"ファイル読み込み失敗"},
      {"the second read", Injected, "ReadFile", "update", 2, u8"ファイル読み込み失敗"},
      {"the first write", Injected, "WriteFile", "~atch.pac", 1, u8"ファイル書き込み失敗"},
      {"the second write", Injected, "WriteFile", "~atch.pac", 2, u8"ファイル書き込み失敗"},
      {"the flush", Injected, "FlushFileBuffers", "~atch.pac", 1, u8"ファイル書き込み失敗"},
      {"the replacement", Injected, "MoveFileExA", "patch.pac", 1, u8"ファイル作成失敗"},
  };
  for (bool targetExists : {true, false}) {
    for (const Case &c : cases) {
      if (!targetExists && c.setup != None && c.setup != Injected && c.setup != SourceMissing) continue;
      SCOPED_TRACE(std::string(c.what) + (targetExists ? ", over the game's copy" : ", no copy yet"));
      testctl::Reset();
      SetReadOnly(target(), false);
      rmdir(target().c_str());
      remove(target().c_str());
      if (targetExists) WriteGameFile("patch.pac", old);
      WriteUpdateFile("patch.pac", Pattern(size));
      HANDLE held = INVALID_HANDLE_VALUE;
      switch (c.setup) {
        case SourceMissing:
          remove(source().c_str());
          break;
        case TargetReadOnly:
          SetReadOnly(target(), true);
          break;
        case TargetHeld:
          held = CreateFileA(target().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                             nullptr);
          break;
        case TargetFolder:
          remove(target().c_str());
          MakeFolder(target());
          break;
        case Injected:
          testctl::Fail(c.call, c.pathPart, c.nth, ERROR_DISK_FULL);
          break;
        case None:
          break;
      }
      EXPECT_FALSE(Copy());
      if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
      EXPECT_EQ(Messages(), std::vector<std::string>{Cp932(c.message)});
      if (c.setup == TargetFolder) {
        EXPECT_TRUE(IsFolder(target()));
      } else if (targetExists) {
        EXPECT_EQ(ReadBytes(target()), old);
      } else {
        EXPECT_FALSE(Exists(target()));
      }
      EXPECT_EQ(FolderEntries(GameFolder()),
                targetExists ? std::vector<std::string>{"patch.pac"} : std::vector<std::string>{});
      // Every handle the copy opened was closed before the message; only the
      // test's own may still be open then.
      EXPECT_EQ(testctl::Transcript().at(0).openHandles, c.setup == TargetHeld ? 1 : 0);
      EXPECT_EQ(testctl::OpenHandles(), 0);
    }
  }
  rmdir(target().c_str());
}

// What an interrupted copy may have left under the new file's name never
// stops a later one; a folder of that name only moves the new file to
// another name.
TEST_F(CopyTest, LeftoversOfAnInterruptedCopyAreNoObstacle) {
  enum Leftover { Plain, ReadOnly, Hidden, ReadOnlyHidden, Folder, UndeletableFile, FolderAndNextName };
  struct Case {
    const char *what;
    Leftover leftover;
    std::vector<std::string> entriesAfter;
  } cases[] = {
      {"a plain file", Plain, {"patch.pac"}},
      {"a read-only file", ReadOnly, {"patch.pac"}},
      {"a hidden file", Hidden, {"patch.pac"}},
      {"a read-only hidden file", ReadOnlyHidden, {"patch.pac"}},
      {"a folder", Folder, {"patch.pac", "~atch.pac"}},
      {"a file that cannot be removed", UndeletableFile, {"patch.pac", "~atch.pac"}},
      {"a folder and a file under the next name", FolderAndNextName, {"patch.pac", "~atch.pac"}},
  };
  const std::string leftover = GameFolder() + "/~atch.pac";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testctl::Reset();
    SetReadOnly(leftover, false);
    rmdir(leftover.c_str());
    remove(leftover.c_str());
    WriteGameFile("patch.pac", "old");
    WriteUpdateFile("patch.pac", "new");
    const std::string leftoverName = GameFolder() + "\\~atch.pac";
    switch (c.leftover) {
      case Folder:
        MakeFolder(leftover);
        break;
      case FolderAndNextName:
        MakeFolder(leftover);
        WriteBytes(GameFolder() + "/~1tch.pac", "left");
        SetReadOnly(GameFolder() + "/~1tch.pac", true);
        break;
      default:
        WriteBytes(leftover, "left behind");
        if (c.leftover == ReadOnly || c.leftover == ReadOnlyHidden) SetReadOnly(leftover, true);
        if (c.leftover == Hidden || c.leftover == ReadOnlyHidden)
          SetFileAttributesA(
              leftoverName.c_str(),
              FILE_ATTRIBUTE_HIDDEN | (c.leftover == ReadOnlyHidden ? FILE_ATTRIBUTE_READONLY : 0));
        if (c.leftover == UndeletableFile) testctl::Fail("DeleteFileA", "~atch.pac");
        break;
    }
    EXPECT_TRUE(Copy());
    EXPECT_TRUE(testctl::Transcript().empty());
    EXPECT_EQ(ReadBytes(target()), "new");
    EXPECT_EQ(FolderEntries(GameFolder()), c.entriesAfter);
    EXPECT_EQ(testctl::OpenHandles(), 0);
  }
  SetReadOnly(leftover, false);
  rmdir(leftover.c_str());
  remove(leftover.c_str());
}

TEST_F(CopyTest, TheNewCopyTakesOverTheTargetsAttributes) {
  const std::string name = GameFolder() + "\\patch.pac";
  struct Case {
    DWORD before, after;
  } cases[] = {
      {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
      {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
      {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.before);
    testctl::Reset();
    WriteGameFile("patch.pac", "old");
    WriteUpdateFile("patch.pac", "new");
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), c.before));
    ASSERT_TRUE(Copy());
    EXPECT_EQ(ReadBytes(target()), "new");
    EXPECT_EQ(GetFileAttributesA(name.c_str()), c.after);
  }
}

// Waiting messages of the thread are served between chunks, one per chunk;
// the flush at the end serves every message that waits.
std::vector<UINT> g_Dispatched;
LRESULT CALLBACK RecordingProcedure(HWND, UINT message, WPARAM, LPARAM) {
  g_Dispatched.push_back(message);
  return 0;
}

TEST_F(CopyTest, OneWaitingMessageIsDispatchedPerChunk) {
  g_Dispatched.clear();
  HWND window = testctl::CreateWindowWithProcedure(RecordingProcedure);
  for (UINT m = WM_USER + 1; m <= WM_USER + 4; ++m) testctl::PostMessageTo(window, m);
  WriteUpdateFile("patch.pac", Pattern(65533));
  ASSERT_TRUE(Copy());
  EXPECT_EQ(g_Dispatched, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}));
  std::vector<std::string> order;
  for (const testctl::Call &call : testctl::Calls())
    if (call.name == "ReadFile" || call.name == "WriteFile" || call.name == "DispatchMessageA" ||
        call.name == "CreateThread")
      order.push_back(call.name);
  EXPECT_EQ(order, (std::vector<std::string>{"ReadFile", "WriteFile", "DispatchMessageA", "ReadFile",
                                             "WriteFile", "DispatchMessageA", "CreateThread",
                                             "DispatchMessageA", "DispatchMessageA"}));
}

// A source that shrinks during the copy: a read then brings nothing.
std::string g_ShrinkPath;
LRESULT CALLBACK ShrinkingProcedure(HWND, UINT, WPARAM, LPARAM) {
  if (truncate(g_ShrinkPath.c_str(), 65532) != 0) ADD_FAILURE() << "cannot truncate";
  return 0;
}

TEST_F(CopyTest, SourceShorterThanItsSizeFailsInsteadOfWaiting) {
  g_ShrinkPath = source();
  WriteUpdateFile("patch.pac", Pattern(65533 + 100));
  testctl::PostMessageTo(testctl::CreateWindowWithProcedure(ShrinkingProcedure), WM_USER);
  WriteGameFile("patch.pac", "the game's copy");
  EXPECT_FALSE(Copy());
  EXPECT_EQ(Messages(), std::vector<std::string>{Cp932(u8"ファイル読み込み失敗")});
  EXPECT_EQ(ReadBytes(target()), "the game's copy");
  EXPECT_EQ(FolderEntries(GameFolder()), std::vector<std::string>{"patch.pac"});
}

// A scanner or an indexer holds a file for a moment: the check of the
// target, removing a leftover or the new file, and the rename are tried
// again after growing pauses, one message served after each, for 3.15 s in
// all. A refusal that lasts ends as before, after the last pause; any
// other error ends at once, and so does a read-only target, though it
// refuses with access denied too.
TEST_F(CopyTest, MomentaryRefusalsAreWaitedOut) {
  const std::vector<uint64_t> kAllPauses = {50, 100, 200, 400, 800, 800, 800};
  enum Setup { None, Leftover, ReadFails, ReadOnlyTarget };
  struct Case {
    const char *what;
    Setup setup;
    const char *call;  // null: nothing injected
    const char *pathPart;
    int failures;
    DWORD error;
    std::vector<uint64_t> pauses;
    const char *message;  // null: the copy succeeds
  } cases[] = {
      {"the target held by a scanner",
       None,
       "CreateFileA",
       "game/patch.pac",
       3,
       ERROR_SHARING_VIOLATION,
       {50, 100, 200},
       nullptr},
      {"the target locked to the last pause", None, "CreateFileA", "game/patch.pac", 7, ERROR_LOCK_VIOLATION,
       kAllPauses, nullptr},
      {"the target held for good (the game runs)", None, "CreateFileA", "game/patch.pac", 100,
       ERROR_SHARING_VIOLATION, kAllPauses, u8"ファイル作成失敗"},
      {"the rename refused for a moment",
       None,
       "MoveFileExA",
       "patch.pac",
       2,
       ERROR_ACCESS_DENIED,
       {50, 100},
       nullptr},
      {"the rename refused for good", None, "MoveFileExA", "patch.pac", 100, ERROR_ACCESS_DENIED, kAllPauses,
       u8"ファイル作成失敗"},
      {"the rename failing otherwise",
       None,
       "MoveFileExA",
       "patch.pac",
       1,
       ERROR_PATH_NOT_FOUND,
       {},
       u8"ファイル作成失敗"},
      {"a leftover held for a moment",
       Leftover,
       "DeleteFileA",
       "~atch.pac",
       2,
       ERROR_SHARING_VIOLATION,
       {50, 100},
       nullptr},
      {"the new file held after a failed read",
       ReadFails,
       "DeleteFileA",
       "~atch.pac",
       3,
       ERROR_SHARING_VIOLATION,
       {50, 100, 200},
       u8"ファイル読み込み失敗"},
      {"a read-only target", ReadOnlyTarget, nullptr, "", 0, 0, {}, u8"ファイル作成失敗"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testctl::Reset();
    WriteGameFile("patch.pac", "old");
    WriteUpdateFile("patch.pac", Pattern(65533));
    if (c.setup == Leftover) WriteGameFile("~atch.pac", "left behind");
    if (c.setup == ReadFails) testctl::Fail("ReadFile", "update", 2, ERROR_READ_FAULT);
    if (c.setup == ReadOnlyTarget) SetReadOnly(target(), true);
    if (c.call) testctl::FailFirst(c.call, c.pathPart, c.failures, c.error);
    EXPECT_EQ(Copy(), c.message == nullptr);
    SetReadOnly(target(), false);
    EXPECT_EQ(FirstArgs("Sleep"), c.pauses);
    // One message served after each pause, before the next try.
    const std::vector<testctl::Call> &calls = testctl::Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name == "Sleep") {
        EXPECT_EQ(calls.at(i + 1).name, "PeekMessageA");
      }
    }
    if (c.message) {
      EXPECT_EQ(Messages(), std::vector<std::string>{Cp932(c.message)});
      EXPECT_EQ(ReadBytes(target()), "old");
    } else {
      EXPECT_TRUE(testctl::Transcript().empty());
      EXPECT_EQ(ReadBytes(target()), Pattern(65533));
    }
    // Nothing stray beside the game's copy, whatever the end.
    EXPECT_EQ(FolderEntries(GameFolder()), std::vector<std::string>{"patch.pac"});
    EXPECT_EQ(testctl::OpenHandles(), 0);
  }
}

// The new file goes to the disk once, after its last write and before its
// rename, on a worker thread: every flush also waits for the disk's own
// cache, so flushing in steps would pay that again at every step. The
// program's thread serves its windows while the disk is waited for; a
// message posted then is taken before the flush ends.
int g_ServedInFlush = 0;
LRESULT CALLBACK CountServedInFlush(HWND, UINT, WPARAM, LPARAM) {
  ++g_ServedInFlush;
  return 0;
}

TEST_F(CopyTest, TheNewCopyIsFlushedOnceOnAWorkerWhileWindowsAreServed) {
  const size_t kSize = 3 * 65532 + 5;
  WriteUpdateFile("patch.pac", Pattern(kSize));
  g_ServedInFlush = 0;
  HWND window = testctl::CreateWindowWithProcedure(CountServedInFlush);
  testctl::PostDuringFlushes(window, WM_USER + 7);
  ASSERT_TRUE(Copy());
  EXPECT_EQ(g_ServedInFlush, 1);
  std::vector<std::string> order;
  for (const testctl::Call &call : testctl::Calls())
    if (call.name == "WriteFile" || call.name == "FlushFileBuffers" || call.name == "MoveFileExA" ||
        call.name == "CreateThread" || call.name == "MsgWaitForMultipleObjectsEx" ||
        (call.name == "DispatchMessageA" && call.args.at(0) == WM_USER + 7))
      order.push_back(call.name);
  // The worker is started, the disk waited for while the posted message is
  // served, and only then is the new copy renamed into place.
  ASSERT_GE(order.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
            (std::vector<std::string>{"WriteFile", "WriteFile", "WriteFile", "WriteFile", "CreateThread"}));
  EXPECT_EQ(std::count(order.begin(), order.end(), "FlushFileBuffers"), 1);
  EXPECT_EQ(order.back(), "MoveFileExA");
  auto flush = std::find(order.begin(), order.end(), "FlushFileBuffers");
  auto served = std::find(order.begin(), order.end(), "DispatchMessageA");
  EXPECT_LT(flush, served);
  EXPECT_LT(served, order.end() - 1);
  EXPECT_EQ(ReadBytes(target()), Pattern(kSize));

  // A failed flush is the copy's write failure, with the game's copy kept.
  SetUp();
  WriteGameFile("patch.pac", "the game's copy");
  testctl::Fail("FlushFileBuffers", "", 0, ERROR_WRITE_FAULT);
  EXPECT_FALSE(Copy());
  EXPECT_EQ(Messages(), std::vector<std::string>{Cp932(u8"ファイル書き込み失敗")});
  EXPECT_EQ(ReadBytes(target()), "the game's copy");
  EXPECT_EQ(FolderEntries(GameFolder()), std::vector<std::string>{"patch.pac"});
}

}  // namespace
