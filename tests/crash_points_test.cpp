// The update stopped before each step that changes the game folder, as a
// killed process and as a power cut, and run again as a player would: on
// every road, each stop leaves every file the update writes whole, old or
// new, and the next run leaves the folder exactly as an uninterrupted run
// does. And the harness itself: it fails a run that renames a file into
// place before flushing it, and one that writes the game's copy in place.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "frontend/product_profile.h"
#include "platform/posix/test_control.h"
#include "shared/updater_state.h"
#include "support/crash_harness.h"
#include "support/player_front.h"
#include "support/scratch.h"
#include "support/test_profile.h"

namespace {

const char *const kUpdateFiles[] = {"patch.pac", "data.pac", "voice.pac", ""};
const size_t kUpdateFileCount = 3;
const std::string kInstallerLines = "F lumireth.exe;\r\nF data.pac;\r\nD save;\r\n";
// An installer that put the update's files in place itself, as for a game
// installed again from a newer disc, and lists them all.
const std::string kInstallerLinesListingAll =
    "F lumireth.exe;\r\nF patch.pac;\r\nF data.pac;\r\nF voice.pac;\r\nD save;\r\n";
const DWORD kChunk = 65532;

// Bytes of the given length that differ from seed to seed at every place.
std::string Bytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251 + seed * 17) & 0xFF);
  return bytes;
}

// Each update file's new bytes, and the game's copy before the update: of
// another size on a pending update but for the second file, of the same
// size (other bytes) on an update already applied. The first takes three
// chunks of the copy, so three writes.
struct UpdateFile {
  const char *name;
  std::string fresh;
  std::string pendingOld;
  std::string appliedOld;
};
const UpdateFile kFiles[kUpdateFileCount] = {
    {"patch.pac", Bytes(2 * kChunk + 18936, 1), Bytes(70000, 4), Bytes(2 * kChunk + 18936, 7)},
    {"data.pac", Bytes(4000, 2), Bytes(4000, 5), Bytes(4000, 5)},
    {"voice.pac", Bytes(90, 3), Bytes(60, 6), Bytes(90, 8)},
};

// The starting worlds: the installer's settings say installed and a copy
// differs in size; the same, with a record that lists every update file
// already; every copy has the update's size; no settings at all.
enum class World { Pending, PendingAllListed, SameSizes, NoSettings };
// What the first run meets besides: a scanner that holds the record for
// longer than the rename's retries last; the game, still running, holding
// its second update file.
enum class Condition { None, RecordRenameRefused, TargetHeld };

// Crash points covered in this process, for the total at its end.
struct Tally {
  int roads = 0, kills = 0, powerCuts = 0;
};
Tally g_Tally;

class TallyPrinter : public ::testing::Environment {
 public:
  void TearDown() override {
    if (g_Tally.roads > 1)
      printf("[crash points] in all, over %d roads: %d kills and %d power cuts\n", g_Tally.roads,
             g_Tally.kills, g_Tally.powerCuts);
  }
};
::testing::Environment *const g_TallyPrinter = ::testing::AddGlobalTestEnvironment(new TallyPrinter);

class CrashPointTest : public ::testing::Test {
 protected:
  CrashPointTest() : player_(GameFolder()) {}

  void SetUp() override {
    profile_ = TestProfile;
    profile_.UpdateFiles = kUpdateFiles;
    MakeFolder(MakerFolder());
    MakeFolder(UpdateFolder());
    for (const UpdateFile &file : kFiles) WriteBytes(UpdateFolder() + "/" + file.name, file.fresh);
  }

  void TearDown() override {
    UseProfile(nullptr);
    testctl::Reset();
  }

  std::string GameFolder() const { return root_ / "game"; }
  std::string MakerFolder() const { return root_ / "appdata/BELVORANT"; }
  std::string UpdateFolder() const { return root_ / "update"; }
  // A game file's path as the program forms it.
  std::string GamePath(const char *name) const { return GameFolder() + "\\" + name; }

  // A process as it starts: the layer reset, the program's state cleared,
  // the player at the screen.
  void FreshProcess() {
    testctl::Reset();
    memset(&g_State, 0, sizeof g_State);
    UseProfile(&profile_);
    setenv("APPDATA", (root_ / "appdata").c_str(), 1);
    unsetenv("PROGRAMDATA");
    testctl::SetModulePath(UpdateFolder() + "/update.exe");
    player_.Clear();
    layer::SetFront(&player_);
  }

  void LayOut(World world) {
    std::filesystem::remove_all(GameFolder());
    MakeFolder(GameFolder());
    std::string settings = MakerFolder() + "/lumireth.ini";
    if (world == World::NoSettings) {
      std::filesystem::remove(settings);
    } else {
      WriteBytes(settings, "[INSTALL]\r\nIsInstall=1\r\nInstallFold=" + GameFolder() + "\r\n");
    }
    WriteBytes(GameFolder() + "/lumireth.exe", "MZ");
    for (const UpdateFile &file : kFiles)
      WriteBytes(GameFolder() + "/" + file.name,
                 world == World::SameSizes ? file.appliedOld : file.pendingOld);
    // The installer keeps its record hidden; the new record takes that along.
    WriteBytes(GameFolder() + "/Setup.dat",
               world == World::PendingAllListed ? kInstallerLinesListingAll : kInstallerLines);
    SetFileAttributesA(GamePath("Setup.dat").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  }

  void Impose(Condition condition) {
    switch (condition) {
      case Condition::RecordRenameRefused:
        testctl::Fail("MoveFileExA", "Setup.dat", 0, ERROR_SHARING_VIOLATION);
        break;
      case Condition::TargetHeld:
        // The game reads its file and lets no one else open it.
        if (CreateFileA(GamePath("data.pac").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr) == INVALID_HANDLE_VALUE)
          ADD_FAILURE() << "data.pac could not be held";
        break;
      case Condition::None:
        break;
    }
  }

  // The whole program, from the save-data question on.
  static void RunProgram() {
    WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, const_cast<char *>(""), 10);
  }

  crash::Road MakeRoad(const std::string &name, World world, Condition condition,
                       std::function<void()> run = RunProgram) {
    crash::Road road;
    road.name = name;
    road.gameFolder = GameFolder();
    for (const UpdateFile &file : kFiles) road.written.push_back(file.name);
    road.written.push_back("Setup.dat");
    road.freshProcess = [this] { FreshProcess(); };
    road.layOut = [this, world] { LayOut(world); };
    road.impose = [this, condition] { Impose(condition); };
    road.run = std::move(run);
    road.shown = [this] {
      std::string all;
      for (const std::string &window : player_.Shown()) all += (all.empty() ? "" : "; ") + window;
      return all;
    };
    return road;
  }

  // In memory where the system has such a folder: the flushes then cost
  // nothing, and what a power cut leaves is the layer's to say, not the
  // disk's.
  ScratchFolder root_{"/dev/shm"};
  ProductProfile profile_;
  PlayerFront player_;
};

struct RoadCase {
  const char *name;
  World world;
  Condition condition;
};

const RoadCase kRoads[] = {
    {"pending", World::Pending, Condition::None},
    {"pending_record_lists_every_file", World::PendingAllListed, Condition::None},
    {"overwrite", World::SameSizes, Condition::None},
    {"browser", World::NoSettings, Condition::None},
    {"record_not_saved_at_first", World::Pending, Condition::RecordRenameRefused},
    {"target_held_by_the_game", World::Pending, Condition::TargetHeld},
};

// A road's name is what gtest shows of it.
void PrintTo(const RoadCase &road, std::ostream *out) {
  *out << road.name;
}

class RoadTest : public CrashPointTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(RoadTest, EveryStopIsFinishedByTheNextRun) {
  const RoadCase &road = GetParam();
  crash::Report report = crash::Explore(MakeRoad(road.name, road.world, road.condition));
  printf(
      "[crash points] %s road: %d steps; %d kills and %d power cuts covered (before each step, and at the "
      "run's end)\n",
      road.name, report.steps, report.kills, report.powerCuts);
  ++g_Tally.roads;
  g_Tally.kills += report.kills;
  g_Tally.powerCuts += report.powerCuts;
  for (const std::string &text : crash::DescribeByPoint(report.findings)) ADD_FAILURE() << text;
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadCase> &info) { return info.param.name; });

// For the faulty runs of the tests below: the bytes, in the copy's chunks.
void WriteWhole(HANDLE file, const std::string &bytes) {
  for (size_t done = 0; done < bytes.size();) {
    DWORD count = bytes.size() - done < kChunk ? static_cast<DWORD>(bytes.size() - done) : kChunk;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, count, &written, nullptr) || written != count) {
      ADD_FAILURE() << "a write failed";
      return;
    }
    done += count;
  }
}

// (point, file) pairs, to compare what the harness found with what it must.
std::set<std::pair<int, std::string>> Found(const crash::Report &report, crash::Stop stop) {
  std::set<std::pair<int, std::string>> found;
  for (const crash::Finding &finding : report.findings) {
    if (finding.stop != stop) continue;
    EXPECT_EQ(finding.when, "after the stop") << finding.Describe();
    found.insert({finding.point, finding.file});
  }
  return found;
}

// Writes each file's new bytes beside it and renames them over it, and
// flushes nothing: a power cut after the rename leaves the name on a file
// whose bytes never reached the disk.
TEST_F(CrashPointTest, ARenameBeforeTheFlushFailsThePowerCut) {
  auto renameUnflushed = [this] {
    for (const UpdateFile &file : kFiles) {
      std::string staging = GameFolder() + "\\~" + (file.name + 1);
      HANDLE out = CreateFileA(staging.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
      WriteWhole(out, file.fresh);
      CloseHandle(out);
      MoveFileExA(staging.c_str(), GamePath(file.name).c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  };
  crash::Report report =
      crash::Explore(MakeRoad("rename before flush", World::Pending, Condition::None, renameUnflushed));
  // Each file: the create, its writes (three for patch.pac), the rename.
  ASSERT_EQ(report.steps, 11);
  EXPECT_EQ(report.stepNames[4], "MoveFileExA <game>\\~atch.pac -> <game>\\patch.pac");
  EXPECT_TRUE(Found(report, crash::Stop::Kill).empty());
  // From the stop after a file's rename to the run's end, that file is cut.
  std::set<std::pair<int, std::string>> cut;
  for (int point = 6; point <= 12; ++point) cut.insert({point, "patch.pac"});
  for (int point = 9; point <= 12; ++point) cut.insert({point, "data.pac"});
  cut.insert({12, "voice.pac"});
  EXPECT_EQ(Found(report, crash::Stop::PowerCut), cut);
}

// Writes each game copy in place, in chunks, and flushes it at its end: a
// kill between its create and its last write leaves it half written.
TEST_F(CrashPointTest, AWriteInPlaceFailsTheKill) {
  auto writeInPlace = [this] {
    for (const UpdateFile &file : kFiles) {
      HANDLE out = CreateFileA(GamePath(file.name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
      WriteWhole(out, file.fresh);
      FlushFileBuffers(out);
      CloseHandle(out);
    }
  };
  crash::Report report =
      crash::Explore(MakeRoad("write in place", World::Pending, Condition::None, writeInPlace));
  // patch.pac: the create, three writes, the flush; the others one write.
  ASSERT_EQ(report.steps, 11);
  EXPECT_EQ(Found(report, crash::Stop::Kill),
            (std::set<std::pair<int, std::string>>{
                {2, "patch.pac"}, {3, "patch.pac"}, {4, "patch.pac"}, {7, "data.pac"}, {10, "voice.pac"}}));
  // A power cut loses everything before the flush.
  EXPECT_EQ(Found(report, crash::Stop::PowerCut), (std::set<std::pair<int, std::string>>{{2, "patch.pac"},
                                                                                         {3, "patch.pac"},
                                                                                         {4, "patch.pac"},
                                                                                         {5, "patch.pac"},
                                                                                         {7, "data.pac"},
                                                                                         {8, "data.pac"},
                                                                                         {10, "voice.pac"},
                                                                                         {11, "voice.pac"}}));
}

}  // namespace
