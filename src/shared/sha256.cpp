#include "sha256.h"

#include <string.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define SHA256_X86 1
#endif

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first
// 64 primes.
const uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The first 32 bits of the fractional parts of the square roots of the
// first 8 primes.
const uint32_t kInitialState[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

const size_t kBlockSize = 64;

inline uint32_t RotateRight(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

// The message and the digest are big-endian whatever the processor is.
inline uint32_t LoadBigEndian(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

inline void StoreBigEndian(unsigned char *p, uint32_t x) {
  p[0] = static_cast<unsigned char>(x >> 24);
  p[1] = static_cast<unsigned char>(x >> 16);
  p[2] = static_cast<unsigned char>(x >> 8);
  p[3] = static_cast<unsigned char>(x);
}

// One round. The caller names the eight working variables in a rotated
// order from one round to the next instead of moving them, so a round
// changes only d and h.
//
// Always inlined, also where the build optimises for size: a call per round
// would halve the speed.
__attribute__((always_inline)) inline void Round(uint32_t a, uint32_t b, uint32_t c, uint32_t &d, uint32_t e,
                                                 uint32_t f, uint32_t g, uint32_t &h,
                                                 uint32_t constantPlusWord) {
  uint32_t sum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
  uint32_t choose = g ^ (e & (f ^ g));
  uint32_t t1 = h + sum1 + choose + constantPlusWord;
  uint32_t sum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
  uint32_t majority = (a & b) | (c & (a | b));
  d += t1;
  h = t1 + sum0 + majority;
}

void CompressPortable(uint32_t state[8], const unsigned char *blocks, size_t count) {
  for (; count != 0; --count, blocks += kBlockSize) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(blocks + 4 * i);
    for (int i = 16; i < 64; ++i) {
      uint32_t sigma0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t sigma1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = sigma1 + w[i - 7] + sigma0 + w[i - 16];
    }

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; i += 8) {
      Round(a, b, c, d, e, f, g, h, kRoundConstants[i] + w[i]);
      Round(h, a, b, c, d, e, f, g, kRoundConstants[i + 1] + w[i + 1]);
      Round(g, h, a, b, c, d, e, f, kRoundConstants[i + 2] + w[i + 2]);
      Round(f, g, h, a, b, c, d, e, kRoundConstants[i + 3] + w[i + 3]);
      Round(e, f, g, h, a, b, c, d, kRoundConstants[i + 4] + w[i + 4]);
      Round(d, e, f, g, h, a, b, c, kRoundConstants[i + 5] + w[i + 5]);
      Round(c, d, e, f, g, h, a, b, kRoundConstants[i + 6] + w[i + 6]);
      Round(b, c, d, e, f, g, h, a, kRoundConstants[i + 7] + w[i + 7]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#ifdef SHA256_X86
// The SHA instructions of x86 processors, compiled for them in these
// functions only: the rest of the program runs on processors without them,
// and Sha256 calls these only where the processor reports them. The helpers
// are always inlined, also where the build optimises for size, so that the
// working variables stay in registers.
#define SHA_HELPER __attribute__((target("sha,sse4.1"), always_inline)) inline
// 32-bit Windows promises only 4-byte stack alignment, and code called back
// from the system (a dialog's procedure) gets no more; the spills of the
// 16-byte registers need 16.
#ifdef __i386__
#define SHA_ENTRY __attribute__((target("sha,sse4.1"), force_align_arg_pointer))
#else
#define SHA_ENTRY __attribute__((target("sha,sse4.1")))
#endif

// Four rounds. The instructions keep the working variables in two
// registers, a, b, e, f in one and c, d, g, h in the other, from the
// highest lane down; each takes two rounds' sums of constant and word from
// the two lowest lanes.
SHA_HELPER void FourRounds(__m128i &abef, __m128i &cdgh, __m128i words, int round) {
  __m128i added =
      _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i *>(kRoundConstants + round)));
  cdgh = _mm_sha256rnds2_epu32(cdgh, abef, added);
  // Two rounds later the registers have swapped roles; two more swap them
  // back. The upper two sums move down for them.
  abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(added, 0x0E));
}

// The schedule's next four words from the sixteen before them.
SHA_HELPER __m128i NextWords(__m128i w0, __m128i w4, __m128i w8, __m128i w12) {
  __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(w0, w4), _mm_alignr_epi8(w12, w8, 4));
  return _mm_sha256msg2_epu32(sum, w12);
}

SHA_HELPER __m128i LoadWords(const unsigned char *bytes) {
  // Each word's bytes turned around: the message is big-endian.
  const __m128i byteSwap = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)), byteSwap);
}

// The names of the registers list their lanes from the highest down.
SHA_ENTRY void CompressWithShaInstructions(uint32_t state[8], const unsigned char *blocks, size_t count) {
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4));
  __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (; count != 0; --count, blocks += kBlockSize) {
    __m128i startAbef = abef, startCdgh = cdgh;
    __m128i w0 = LoadWords(blocks), w4 = LoadWords(blocks + 16);
    __m128i w8 = LoadWords(blocks + 32), w12 = LoadWords(blocks + 48);
    FourRounds(abef, cdgh, w0, 0);
    FourRounds(abef, cdgh, w4, 4);
    FourRounds(abef, cdgh, w8, 8);
    FourRounds(abef, cdgh, w12, 12);
    for (int round = 16; round < 64; round += 16) {
      w0 = NextWords(w0, w4, w8, w12);
      FourRounds(abef, cdgh, w0, round);
      w4 = NextWords(w4, w8, w12, w0);
      FourRounds(abef, cdgh, w4, round + 4);
      w8 = NextWords(w8, w12, w0, w4);
      FourRounds(abef, cdgh, w8, round + 8);
      w12 = NextWords(w12, w0, w4, w8);
      FourRounds(abef, cdgh, w12, round + 12);
    }
    abef = _mm_add_epi32(abef, startAbef);
    cdgh = _mm_add_epi32(cdgh, startCdgh);
  }

  __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(state), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), hgfe);
}

// The words the choice is made from, as this processor gives them. A
// leaf above the highest is never asked: some processors answer it with
// another leaf's words.
bool ProcessorHasShaInstructions() {
  Sha256::CpuidWords words = {};
  unsigned int eax, ebx, ecx, edx;
  words.highestLeaf = __get_cpuid_max(0, nullptr);
  if (words.highestLeaf >= 1) {
    __cpuid(1, eax, ebx, ecx, edx);
    words.leaf1Ecx = ecx;
  }
  if (words.highestLeaf >= 7) {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    words.leaf7Ebx = ebx;
  }
  return Sha256::HasShaInstructions(words);
}
#else
bool ProcessorHasShaInstructions() {
  return false;
}
#endif

}  // namespace

bool operator==(const Sha256Digest &a, const Sha256Digest &b) {
  return memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

Sha256::Sha256(Compression compression) : compress_(CompressPortable) {
#ifdef SHA256_X86
  if (compression == Fastest && ProcessorHasShaInstructions()) compress_ = CompressWithShaInstructions;
#else
  (void)compression;
#endif
  Start();
}

void Sha256::Start() {
  memcpy(state_, kInitialState, sizeof state_);
  length_ = 0;
  pendingCount_ = 0;
}

void Sha256::Add(const void *bytes, size_t count) {
  if (count == 0) return;  // bytes may then be null, which memcpy does not take
  const unsigned char *in = static_cast<const unsigned char *>(bytes);
  length_ += count;
  if (pendingCount_ != 0) {
    size_t taken = kBlockSize - pendingCount_;
    if (taken > count) taken = count;
    memcpy(pending_ + pendingCount_, in, taken);
    pendingCount_ += taken;
    in += taken;
    count -= taken;
    if (pendingCount_ < kBlockSize) return;
    compress_(state_, pending_, 1);
    pendingCount_ = 0;
  }
  // Whole blocks straight from the caller's bytes; the rest waits.
  size_t whole = count / kBlockSize;
  if (whole != 0) compress_(state_, in, whole);
  in += whole * kBlockSize;
  count -= whole * kBlockSize;
  memcpy(pending_, in, count);
  pendingCount_ = count;
}

Sha256Digest Sha256::Finish() {
  // The message is followed by a 1 bit, zeros up to 8 bytes before the end
  // of a block, and its length in bits as a 64-bit big-endian number.
  uint64_t bits = length_ * 8;
  unsigned char padding[2 * kBlockSize] = {0x80};
  size_t paddingCount = (pendingCount_ < kBlockSize - 8 ? kBlockSize : 2 * kBlockSize) - pendingCount_;
  StoreBigEndian(padding + paddingCount - 8, static_cast<uint32_t>(bits >> 32));
  StoreBigEndian(padding + paddingCount - 4, static_cast<uint32_t>(bits));
  Add(padding, paddingCount);

  Sha256Digest digest = {};
  for (int i = 0; i < 8; ++i) StoreBigEndian(digest.bytes + 4 * i, state_[i]);
  Start();
  return digest;
}

bool Sha256::HasShaInstructions() {
  return ProcessorHasShaInstructions();
}

bool Sha256::HasShaInstructions(const CpuidWords &words) {
  const uint32_t kSsse3 = 1u << 9;   // leaf 1, ECX
  const uint32_t kSse41 = 1u << 19;  // leaf 1, ECX
  const uint32_t kSha = 1u << 29;    // leaf 7, EBX
  return (words.leaf1Ecx & kSsse3) != 0 && (words.leaf1Ecx & kSse41) != 0 && words.highestLeaf >= 7 &&
         (words.leaf7Ebx & kSha) != 0;
}
