// The check of the update files, on one 1 GiB file, in one run:
// 1. VerifyUpdateFile, as the update run calls it (CreateFileA and ReadFile
//    in the copy's 65,532-byte chunks, each hashed with Sha256, the waiting
//    messages served about every 10 ms), against coreutils' sha256sum on
//    the same file;
//    Sha256's portable code alone is measured beside them. The digests must
//    agree, or the run fails.
// 2. A whole update run (ApplyUpdate, the progress window shown) with the
//    check, against the same run without it: what a player waits for.
// Each round runs every side back to back, in turns, so that all see the
// same cache and disk; the throughputs are each side's best round, the
// ratios the median of the rounds'.
//
//   build/linux/bench/check_bench [folder]
//
// The files are made in a fresh folder under `folder` (the system's
// temporary folder by default) and removed afterwards.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/product_profile.h"
#include "platform/posix/layer.h"
#include "platform/win32.h"
#include "shared/sha256.h"
#include "shared/updater_state.h"
#include "update/apply_update.h"
#include "update/verify_update_files.h"

namespace {

const uint64_t kFileBytes = 1ull << 30;
const int kRounds = 7;

void MakeFile(const std::string &path) {
  std::vector<char> chunk(1 << 20);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + (i >> 9));
  std::ofstream out(path, std::ios::binary);
  for (uint64_t written = 0; written < kFileBytes; written += chunk.size())
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

std::string Hex(const Sha256Digest &digest) {
  std::string hex;
  char pair[3];
  for (unsigned char byte : digest.bytes) {
    snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// sha256sum's digest of the file; empty when it fails.
std::string HashWithSha256sum(const std::string &path) {
  std::string command = "sha256sum '" + path + "'";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  char line[256] = "";
  bool gotLine = fgets(line, sizeof line, pipe) != nullptr;
  int status = pclose(pipe);
  if (!gotLine || status != 0 || strlen(line) < 64) return "";
  return std::string(line, 64);
}

// The file's digest by Sha256 alone, read in large pieces.
Sha256Digest HashPortably(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> piece(1 << 20);
  Sha256 hash(Sha256::Portable);
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
    hash.Add(piece.data(), static_cast<size_t>(in.gcount()));
  return hash.Finish();
}

// The program runs here without a person: every message box is answered
// with OK, and the program's own path is the update folder's update.exe.
class Silent : public layer::Front, public layer::Observer {
 public:
  explicit Silent(std::string modulePath) : modulePath_(std::move(modulePath)) {}
  int MessageBox(const layer::MessageBoxView &view) override {
    lastText = view.text;
    return IDOK;
  }
  int DialogCommand(const layer::DialogView &) override { return 0; }
  void DialogEnded(const layer::DialogView &) override {}
  void DialogDestroyed(const layer::DialogView &) override {}
  void BrowserOpened(const layer::BrowserView &) override {}
  layer::BrowserStep NextBrowserStep(const layer::BrowserView &) override {
    return {layer::BrowserStep::Cancel, ""};
  }
  void BrowserClosed(const std::string &) override {}
  void Called(const char *, const std::string &, std::initializer_list<uint64_t>,
              std::initializer_list<const char *>) override {}
  bool ShouldFail(const char *, const std::string &, DWORD *) override { return false; }
  void DebugText(const char *) override {}
  bool ModulePath(std::string *path) override {
    *path = modulePath_;
    return true;
  }
  bool FreeSpace(uint64_t *) override { return false; }
  bool ReadLimit(const std::string &, DWORD *) override { return false; }
  void Slept(DWORD milliseconds) override { usleep(milliseconds * 1000); }
  bool Clock(DWORD *) override { return false; }

  std::u16string lastText;

 private:
  std::string modulePath_;
};

double Timed(const std::function<bool()> &run) {
  sync();
  auto start = std::chrono::steady_clock::now();
  if (!run()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MegabytesPerSecond(double seconds) {
  return static_cast<double>(kFileBytes) / 1e6 / seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  std::filesystem::path folder = base / ("check-bench-" + std::to_string(getpid()));
  std::filesystem::path update = folder / "update", game = folder / "game";
  std::filesystem::create_directories(update);
  std::filesystem::create_directories(game);
  std::string source = (update / "patch.pac").string();
  MakeFile(source);

  // The profile the run is built with: one update file, its digest taken
  // by sha256sum, as the build takes it by another hand than the program's.
  std::string expectedHex = HashWithSha256sum(source);
  UpdateFileDigest digest = {kFileBytes, {}};
  for (size_t i = 0; i < 32 && expectedHex.size() == 64; ++i)
    digest.Sha256.bytes[i] =
        static_cast<unsigned char>(std::stoul(expectedHex.substr(2 * i, 2), nullptr, 16));
  const char *const files[] = {"patch.pac", ""};
  ProductProfile unchecked = GameProfile;
  unchecked.UpdateFiles = files;
  unchecked.UpdateDigests = nullptr;
  ProductProfile checked = unchecked;
  checked.UpdateDigests = &digest;

  Silent silent((update / "update.exe").string());
  layer::SetFront(&silent);
  layer::SetObserver(&silent);
  strcpy(g_State.InstallFolder, game.c_str());
  g_State.State = NotInstalled;  // the record is not written

  std::vector<double> checkRatios, runRatios;
  double bestCheck = 1e30, bestSum = 1e30, bestPortable = 1e30, bestWith = 1e30, bestWithout = 1e30;
  bool agree = !expectedHex.empty();
  for (int round = 0; round < kRounds && agree; ++round) {
    double check = 0, sum = 0, portable = 0, with = 0, without = 0;
    std::function<void()> sides[] = {
        [&] {
          check = Timed([&] {
            HANDLE file = CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            bool same = file != INVALID_HANDLE_VALUE && VerifyUpdateFile(file, "patch.pac", digest);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            return same;
          });
        },
        [&] { sum = Timed([&] { return HashWithSha256sum(source) == expectedHex; }); },
        [&] { portable = Timed([&] { return Hex(HashPortably(source)) == expectedHex; }); },
        [&] {
          UseProfile(&checked);
          with = Timed([&] {
            ApplyUpdate();
            return silent.lastText == layer::Widen(932, GameProfile.DoneMessage);
          });
        },
        [&] {
          UseProfile(&unchecked);
          without = Timed([&] {
            ApplyUpdate();
            return silent.lastText == layer::Widen(932, GameProfile.DoneMessage);
          });
        },
    };
    const int count = sizeof sides / sizeof sides[0];
    for (int turn = 0; turn < count; ++turn) sides[(round + turn) % count]();
    if (check < 0 || sum < 0 || portable < 0 || with < 0 || without < 0) {
      fprintf(stderr, "a side failed in round %d (the check, sha256sum, the portable hash or a run)\n",
              round);
      agree = false;
      break;
    }
    bestCheck = std::min(bestCheck, check);
    bestSum = std::min(bestSum, sum);
    bestPortable = std::min(bestPortable, portable);
    bestWith = std::min(bestWith, with);
    bestWithout = std::min(bestWithout, without);
    checkRatios.push_back(sum / check);
    runRatios.push_back(without / with);
  }
  layer::SetObserver(nullptr);
  layer::SetFront(nullptr);
  std::filesystem::remove_all(folder);
  if (!agree) return 1;

  printf("check of 1 GiB, %d rounds (best throughput, median ratio; SHA instructions: %s)\n", kRounds,
         Sha256::HasShaInstructions() ? "used" : "not on this processor");
  printf("  sha256sum                    %8.1f MB/s\n", MegabytesPerSecond(bestSum));
  printf("  Sha256, portable code only   %8.1f MB/s\n", MegabytesPerSecond(bestPortable));
  printf("  VerifyUpdateFile             %8.1f MB/s\n", MegabytesPerSecond(bestCheck));
  printf("  ratio                        %8.3f (VerifyUpdateFile / sha256sum; goal at least 1.0)\n",
         Median(checkRatios));
  printf("update run of 1 GiB with and without the check\n");
  printf("  without                      %8.2f s\n", bestWithout);
  printf("  with                         %8.2f s\n", bestWith);
  printf("  ratio                        %8.3f (without / with: the share of the run that is copying)\n",
         Median(runRatios));
  printf("  a player waits               %8.2f s more for each GiB, with the file in the cache\n",
         bestWith - bestWithout);
  return 0;
}
