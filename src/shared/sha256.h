// SHA-256 (FIPS 180-4), taken in pieces: the update files are read and
// hashed chunk by chunk, and any split of a file's bytes gives the same
// digest as the whole. No allocation, no exceptions, no system call.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct Sha256Digest {
  unsigned char bytes[32];
};

bool operator==(const Sha256Digest &a, const Sha256Digest &b);
inline bool operator!=(const Sha256Digest &a, const Sha256Digest &b) {
  return !(a == b);
}

class Sha256 {
 public:
  enum Compression {
    Fastest,   // the processor's SHA instructions where it has them
    Portable,  // plain C++ on every processor
  };

  explicit Sha256(Compression compression = Fastest);

  // Takes the next bytes of the message.
  void Add(const void *bytes, size_t count);

  // The digest of every byte added since construction or the last Finish;
  // the object then starts a new, empty message.
  Sha256Digest Finish();

  // Whether this processor has the SHA instructions that Fastest uses.
  static bool HasShaInstructions();

  // What a processor says of itself through CPUID: the highest leaf it
  // answers (leaf 0's EAX), leaf 1's ECX and leaf 7's EBX (sub-leaf 0).
  struct CpuidWords {
    uint32_t highestLeaf;
    uint32_t leaf1Ecx;
    uint32_t leaf7Ebx;
  };
  // Whether a processor that answers so has every instruction Fastest
  // uses: SSSE3 and SSE4.1, and SHA, which only leaf 7 tells.
  static bool HasShaInstructions(const CpuidWords &words);

 private:
  typedef void (*CompressFunction)(uint32_t state[8], const unsigned char *blocks, size_t count);

  void Start();

  CompressFunction compress_;
  uint32_t state_[8];
  uint64_t length_;            // bytes added so far
  unsigned char pending_[64];  // the start of a block not yet complete
  size_t pendingCount_;
};
