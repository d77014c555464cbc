// Hashing a 1 GiB update file as the update's check does, read through
// CreateFileA and ReadFile in the copy's 65,532-byte chunks into one buffer
// and each chunk handed to Sha256, against coreutils' sha256sum on the same
// file in the same run, printing both throughputs and their ratio. The
// portable code alone is measured beside them, for comparison. The rounds
// alternate so that all see the same cache; the best round of each counts.
// Every round's digest must agree with sha256sum's, or the run fails.
//
//   build/linux/bench/hash_bench [folder]
//
// The file is made in a fresh folder under `folder` (the system's temporary
// folder by default) and removed afterwards.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "shared/sha256.h"
#include "shared/win32_handles.h"

namespace {

const uint64_t kFileBytes = 1ull << 30;
const int kRounds = 4;
const DWORD kChunkSize = 65532;
char g_Buffer[65536];

double Seconds(const std::chrono::steady_clock::time_point &start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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

// The file's digest as the update's check takes it; empty when the file
// cannot be read whole.
std::string HashThroughLayer(const std::string &path, Sha256::Compression compression) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return "";
  Sha256 hash(compression);
  uint64_t total = 0;
  DWORD read = 0;
  do {
    if (!ReadFile(file.Get(), g_Buffer, kChunkSize, &read, nullptr)) return "";
    hash.Add(g_Buffer, read);
    total += read;
  } while (read != 0);
  return total == kFileBytes ? Hex(hash.Finish()) : "";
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

}  // namespace

int main(int argc, char **argv) {
  std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  std::filesystem::path folder = base / ("hash-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string path = (folder / "patch.pac").string();
  MakeFile(path);

  enum Contender { Ours, Sha256sum, OursPortable, kContenders };
  const char *names[kContenders] = {"Sha256, 65,532-byte reads", "sha256sum", "Sha256, portable code only"};
  double best[kContenders] = {1e30, 1e30, 1e30};
  std::string reference;
  bool agree = true;
  for (int round = 0; round < kRounds; ++round) {
    for (int turn = 0; turn < kContenders; ++turn) {
      // Each goes first in turn, so that none always runs right after the
      // same other.
      int contender = (round + turn) % kContenders;
      sync();
      auto start = std::chrono::steady_clock::now();
      std::string digest =
          contender == Sha256sum
              ? HashWithSha256sum(path)
              : HashThroughLayer(path, contender == Ours ? Sha256::Fastest : Sha256::Portable);
      best[contender] = std::min(best[contender], Seconds(start));
      if (reference.empty()) reference = digest;
      if (digest.empty() || digest != reference) {
        fprintf(stderr, "%s gave the digest \"%s\", not \"%s\"\n", names[contender], digest.c_str(),
                reference.c_str());
        agree = false;
      }
    }
  }
  std::filesystem::remove_all(folder);

  double mb = static_cast<double>(kFileBytes) / 1e6;
  printf("SHA-256 of 1 GiB, best of %d rounds (SHA instructions: %s)\n", kRounds,
         Sha256::HasShaInstructions() ? "used" : "not on this processor");
  printf("  sha256sum                   %8.1f MB/s\n", mb / best[Sha256sum]);
  printf("  Sha256, portable code only  %8.1f MB/s  ratio %.3f\n", mb / best[OursPortable],
         best[Sha256sum] / best[OursPortable]);
  printf("  Sha256, 65,532-byte reads   %8.1f MB/s\n", mb / best[Ours]);
  printf("  ratio                       %8.3f (Sha256 / sha256sum; goal at least 1.0)\n",
         best[Sha256sum] / best[Ours]);
  printf("  digest                      %s (%s)\n", reference.c_str(), agree ? "all agree" : "DISAGREE");
  return agree ? 0 : 1;
}
