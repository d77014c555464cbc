// Sha256 as update.exe has it: built by MinGW-w64 for 32-bit Windows,
// optimised for size, and run under Wine by sha256_wine.sh. The published
// vectors through the portable code and the processor's SHA instructions,
// each hashed with the stack as compiled code keeps it (16-byte aligned)
// and 4, 8 and 12 bytes off, as a dialog procedure that Windows calls back
// may find it. Prints each failure and a closing count; exits 1 on any.
#include <stdio.h>
#include <string.h>

#include <string>

#include "shared/sha256.h"

namespace {

struct Vector {
  std::string message;
  const char *digest;
};

// What HashVector works on: it is called with a stack of our choosing, so
// it takes nothing and returns nothing.
const Vector *g_Vector;
Sha256::Compression g_Compression;
char g_Hex[65];

void HashVector() {
  Sha256 hash(g_Compression);
  hash.Add(g_Vector->message.data(), g_Vector->message.size());
  Sha256Digest digest = hash.Finish();
  for (int i = 0; i < 32; ++i) snprintf(g_Hex + 2 * i, 3, "%02x", digest.bytes[i]);
}

// Calls HashVector with the stack pointer `skew` bytes below a 16-byte
// boundary at the call.
void CallWithStackSkew(unsigned skew) {
#ifdef __i386__
  void (*function)() = HashVector;
  __asm__ volatile(
      "movl %%esp, %%ebx\n\t"
      "andl $-16, %%esp\n\t"
      "subl %0, %%esp\n\t"
      "call *%1\n\t"
      "movl %%ebx, %%esp"
      :
      : "r"(skew), "r"(function)
      : "eax", "ecx", "edx", "ebx", "memory", "cc");
#else
  (void)skew;
  HashVector();
#endif
}

}  // namespace

int main() {
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopq"
       "rs"
       "tnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  const Sha256::Compression compressions[] = {Sha256::Portable, Sha256::Fastest};
  if (!Sha256::HasShaInstructions())
    printf("no SHA instructions on this processor: Fastest is the portable code\n");

  int passed = 0, failed = 0;
  for (Sha256::Compression compression : compressions) {
    for (const Vector &vector : vectors) {
      for (unsigned skew = 0; skew < 16; skew += 4) {
        g_Vector = &vector;
        g_Compression = compression;
        g_Hex[0] = '\0';
        CallWithStackSkew(skew);
        if (strcmp(g_Hex, vector.digest) == 0) {
          ++passed;
          continue;
        }
        ++failed;
        printf("FAIL %s, %u-byte message, stack %u bytes off: %s, not %s\n",
               compression == Sha256::Portable ? "Portable" : "Fastest",
               static_cast<unsigned>(vector.message.size()), skew, g_Hex, vector.digest);
      }
    }
  }
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
