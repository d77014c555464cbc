// update.exe after scripts/sign.sh, read with our PE reader: the signature
// sits in the certificate table where Windows looks for it, the checksum
// is right, and signing changed nothing else of the program. Run by
// sign_test.sh, which names the two files in SIGNED_UPDATE_EXE and
// UNSIGNED_UPDATE_EXE.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "pe/pe_image.h"
#include "product_profile_texts.h"

namespace {

pe::Image Load(const char *variable) {
  const char *path = getenv(variable);
  if (!path) throw pe::Error(std::string(variable) + " is not set");
  return pe::Image::Load(path);
}

// The object identifier of PKCS#7 SignedData, 1.2.840.113549.1.7.2, as DER.
const std::string kSignedDataOid("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 11);

TEST(SignedUpdateExe, CertificateTableHoldsOneAuthenticodeSignature) {
  const pe::Image signedExe = Load("SIGNED_UPDATE_EXE");
  const std::vector<pe::Certificate> table = signedExe.Certificates();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].revision, 0x0200);  // WIN_CERT_REVISION_2_0
  EXPECT_EQ(table[0].type, 0x0002);      // WIN_CERT_TYPE_PKCS_SIGNED_DATA
  const std::string &der = table[0].bytes;
  ASSERT_FALSE(der.empty());
  EXPECT_EQ(der[0], '\x30') << "not a DER sequence";
  EXPECT_EQ(der.find(kSignedDataOid), 4u) << "not PKCS#7 SignedData";
  // The elevation prompt's program name is the profile's caption.
  EXPECT_NE(der.find(u8"" PROFILE_CAPTION), std::string::npos) << "the caption is not in the signature";
}

TEST(SignedUpdateExe, CheckSumIsRight) {
  for (const char *variable : {"SIGNED_UPDATE_EXE", "UNSIGNED_UPDATE_EXE"}) {
    const pe::Image image = Load(variable);
    EXPECT_NE(image.Header().checkSum, 0u) << variable;
    EXPECT_EQ(image.Header().checkSum, image.ComputeCheckSum()) << variable;
  }
}

TEST(SignedUpdateExe, SigningChangesNothingButChecksumAndCertificateEntry) {
  const pe::Image signedExe = Load("SIGNED_UPDATE_EXE");
  const pe::Image unsignedExe = Load("UNSIGNED_UPDATE_EXE");
  EXPECT_TRUE(unsignedExe.Certificates().empty());
  std::string expected = unsignedExe.Bytes();
  std::string actual = signedExe.Bytes().substr(0, signedExe.Directory(pe::kSecurityDirectory).rva);
  ASSERT_GE(actual.size(), expected.size());
  // The table starts on an 8-byte boundary, after zeros.
  EXPECT_EQ(actual.size() % 8, 0u);
  EXPECT_EQ(actual.substr(expected.size()), std::string(actual.size() - expected.size(), '\0'));
  actual.resize(expected.size());
  for (std::string *bytes : {&expected, &actual}) {
    bytes->replace(unsignedExe.CheckSumOffset(), 4, 4, '\0');
    bytes->replace(unsignedExe.DirectoryEntryOffset(pe::kSecurityDirectory), 8, 8, '\0');
  }
  EXPECT_TRUE(expected == actual) << "signing changed the program's bytes";
}

}  // namespace
