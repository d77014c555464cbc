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
  Sha256();

  // Takes the next bytes of the message.
  void Add(const void *bytes, size_t count);

  // The digest of every byte added since construction or the last Finish;
  // the object then starts a new, empty message.
  Sha256Digest Finish();

 private:
  void Start();

  uint32_t state_[8];
  uint64_t length_;            // bytes added so far
  unsigned char pending_[64];  // the start of a block not yet complete
  size_t pendingCount_;
};
