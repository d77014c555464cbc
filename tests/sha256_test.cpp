// The SHA-256 of the update files' check: the published test vectors,
// messages whose padding falls on a block's edge, and every way of handing
// a message over in pieces, through the portable code and through the
// processor's SHA instructions.
#include "shared/sha256.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <string>

namespace {

std::string Hex(const Sha256Digest &digest) {
  std::string hex;
  char pair[3];
  for (unsigned char byte : digest.bytes) {
    snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// Bytes that differ from one position to the next and do not repeat
// within a block.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

const char *Name(Sha256::Compression compression) {
  return compression == Sha256::Portable ? "Portable" : "Fastest";
}

class Sha256Test : public testing::TestWithParam<Sha256::Compression> {
 protected:
  void SetUp() override {
    if (GetParam() == Sha256::Fastest && !Sha256::HasShaInstructions())
      GTEST_SKIP() << "this processor has no SHA instructions: Fastest runs the portable code";
  }

  Sha256Digest OneShot(const std::string &message) {
    Sha256 hash(GetParam());
    hash.Add(message.data(), message.size());
    return hash.Finish();
  }
};

TEST_P(Sha256Test, PublishedVectorsAndPaddingEdges) {
  struct Case {
    std::string message;
    const char *digest;
  } cases[] = {
      // NIST's examples for SHA-256.
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopq"
       "rs"
       "tnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Runs of "a" whose length leaves the padding just room for the
      // length (55, 119), just not (56, 120), or a block that is full
      // (64) or one byte short of it (63). Digests from coreutils'
      // sha256sum.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE("case " + std::to_string(i) + ", " + std::to_string(cases[i].message.size()) + " bytes");
    EXPECT_EQ(Hex(OneShot(cases[i].message)), cases[i].digest);
  }
}

TEST_P(Sha256Test, EverySplitOfAMessageAroundTheBlockEdgesGivesTheSameDigest) {
  for (size_t size : {55, 56, 57, 63, 64, 65, 119, 120, 121, 128}) {
    const std::string message = Pattern(size);
    const Sha256Digest whole = OneShot(message);
    for (size_t split = 0; split <= size; ++split) {
      SCOPED_TRACE(std::to_string(size) + " bytes split at " + std::to_string(split));
      Sha256 hash(GetParam());
      hash.Add(message.data(), split);
      hash.Add(message.data() + split, size - split);
      EXPECT_EQ(Hex(hash.Finish()), Hex(whole));
    }
    SCOPED_TRACE(std::to_string(size) + " bytes one by one");
    Sha256 hash(GetParam());
    for (char byte : message) hash.Add(&byte, 1);
    EXPECT_EQ(Hex(hash.Finish()), Hex(whole));
  }
}

// The update files are hashed in the copy's chunks: 65,532 bytes, which
// leave a different part of a block over after each chunk.
TEST_P(Sha256Test, ChunksOfTheCopySizeGiveTheDigestOfTheWhole) {
  const size_t kChunk = 65532;
  for (size_t size : {kChunk - 1, kChunk, kChunk + 1, 3 * (size_t{1} << 20) + 17}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    const std::string message = Pattern(size);
    Sha256 hash(GetParam());
    for (size_t done = 0; done < size; done += kChunk)
      hash.Add(message.data() + done, std::min(kChunk, size - done));
    Sha256 portable(Sha256::Portable);
    portable.Add(message.data(), message.size());
    EXPECT_EQ(Hex(hash.Finish()), Hex(portable.Finish()));
  }
}

TEST_P(Sha256Test, FinishStartsANewMessage) {
  Sha256 hash(GetParam());
  hash.Add("abc", 3);
  EXPECT_EQ(Hex(hash.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Hex(hash.Finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  hash.Add("ab", 2);
  hash.Add(nullptr, 0);  // an empty read adds nothing
  hash.Add("c", 1);
  EXPECT_EQ(Hex(hash.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

INSTANTIATE_TEST_SUITE_P(Compressions, Sha256Test, testing::Values(Sha256::Portable, Sha256::Fastest),
                         [](const testing::TestParamInfo<Sha256::Compression> &info) {
                           return Name(info.param);
                         });

// NIST's longest example: 1 GiB, whose length in bits needs more than 32
// bits, as update files of a few hundred megabytes and more do.
TEST(Sha256LongMessageTest, LengthBeyondThirtyTwoBits) {
  const std::string unit = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno";
  std::string chunk;
  while (chunk.size() < 65536) chunk += unit;
  Sha256 hash;
  for (size_t done = 0; done < (size_t{1} << 30); done += chunk.size()) hash.Add(chunk.data(), chunk.size());
  EXPECT_EQ(Hex(hash.Finish()), "50e72a0e26442fe2552dc3938ac58658228c0cbfb1d2ca872ae435266fcd055e");
}

// The SHA instructions are chosen only for a processor whose CPUID names
// SSSE3, SSE4.1 and SHA, the last in a leaf 7 it answers: any other would
// stop at the first instruction it lacks. This machine is one row at most,
// so the choice is tested over what others say.
TEST(Sha256ChoiceTest, TheShaInstructionsOnlyWhereCpuidNamesAllThree) {
  const uint32_t kSsse3 = 1u << 9, kSse41 = 1u << 19;  // leaf 1, ECX
  const uint32_t kSha = 1u << 29;                      // leaf 7, EBX
  struct Case {
    const char *what;
    Sha256::CpuidWords words;
    bool chosen;
  } cases[] = {
      {"SSSE3, SSE4.1 and SHA", {7, kSsse3 | kSse41, kSha}, true},
      {"and every other bit", {0x20, ~0u, ~0u}, true},
      {"SSSE3 and SSE4.1 without SHA", {7, kSsse3 | kSse41, 0}, false},
      {"every bit but SHA", {0x20, ~0u, ~kSha}, false},
      {"no SSSE3", {7, kSse41, kSha}, false},
      {"no SSE4.1", {7, kSsse3, kSha}, false},
      {"SHA's bit from a leaf 7 the processor does not answer", {6, kSsse3 | kSse41, kSha}, false},
      {"no CPUID leaf but 0", {0, 0, 0}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sha256::HasShaInstructions(c.words), c.chosen);
  }
}

// A file is accepted only when all 32 bytes match.
TEST(Sha256DigestTest, DigestsDifferingInAnyByteAreNotEqual) {
  Sha256 hash;
  const Sha256Digest expected = hash.Finish();
  EXPECT_TRUE(expected == expected);
  for (size_t i = 0; i < sizeof expected.bytes; ++i) {
    SCOPED_TRACE("byte " + std::to_string(i));
    Sha256Digest other = expected;
    other.bytes[i] ^= 0x01;
    EXPECT_FALSE(other == expected);
    EXPECT_TRUE(other != expected);
  }
}

}  // namespace
