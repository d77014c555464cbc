// update.exe after scripts/sign.sh, read with our PE reader: the signature
// sits in the certificate table where Windows looks for it, the checksum
// is right, signing changed nothing else of the program, and the program
// name in the signature is the one the profile gives, in ASCII. Run by
// sign_test.sh, which names the two files in SIGNED_UPDATE_EXE and
// UNSIGNED_UPDATE_EXE, and the program name in PROGRAM_NAME_IN_SIGNATURE
// (empty for none).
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
// The signed attribute SpcSpOpusInfo, 1.3.6.1.4.1.311.2.1.12, as DER: the
// program name (and a link) the signer gives.
const std::string kOpusInfoOid("\x06\x0A\x2B\x06\x01\x04\x01\x82\x37\x02\x01\x0C", 12);

// One DER element: its tag, and where its content begins and ends.
struct Element {
  unsigned char tag;
  size_t begin;
  size_t end;
};

// The element at `at`, which must end by `end`.
Element ReadElement(const std::string &der, size_t at, size_t end) {
  if (end > der.size() || at >= end || end - at < 2) throw pe::Error("a DER element runs past its container");
  const unsigned char tag = der[at];
  size_t length = static_cast<unsigned char>(der[at + 1]);
  at += 2;
  if (length & 0x80) {
    const size_t count = length & 0x7F;
    if (count == 0 || count > 4 || count > end - at) throw pe::Error("a DER length that is not DER's");
    length = 0;
    for (size_t i = 0; i < count; ++i) length = length << 8 | static_cast<unsigned char>(der[at++]);
  }
  if (length > end - at) throw pe::Error("a DER element runs past its container");
  return {tag, at, at + length};
}

// The program name of SpcSpOpusInfo: a SET of one SEQUENCE whose [0]
// holds an SpcString, [0] a BMPString (UTF-16) or [1] an IA5String (ASCII).
struct ProgramName {
  int attributes = 0;  // SpcSpOpusInfo attributes in the signature
  bool given = false;
  unsigned char kind = 0;  // the SpcString's tag: 0x80 BMPString, 0x81 IA5String
  std::string bytes;
};

ProgramName ReadProgramName(const std::string &der) {
  ProgramName name;
  size_t at = der.find(kOpusInfoOid);
  if (at == std::string::npos) return name;
  for (size_t next = at; next != std::string::npos; next = der.find(kOpusInfoOid, next + 1))
    ++name.attributes;
  const Element values = ReadElement(der, at + kOpusInfoOid.size(), der.size());
  if (values.tag != 0x31) throw pe::Error("SpcSpOpusInfo's values are not a SET");
  const Element info = ReadElement(der, values.begin, values.end);
  if (info.tag != 0x30) throw pe::Error("SpcSpOpusInfo is not a SEQUENCE");
  for (size_t field = info.begin; field < info.end;) {
    const Element e = ReadElement(der, field, info.end);
    if (e.tag == 0xA0) {
      const Element text = ReadElement(der, e.begin, e.end);
      name.given = true;
      name.kind = text.tag;
      name.bytes = der.substr(text.begin, text.end - text.begin);
    }
    field = e.end;
  }
  return name;
}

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
}

TEST(SignedUpdateExe, ProgramNameIsTheProfilesInAscii) {
  const char *expected = getenv("PROGRAM_NAME_IN_SIGNATURE");
  ASSERT_NE(expected, nullptr) << "PROGRAM_NAME_IN_SIGNATURE is not set";
  const std::vector<pe::Certificate> table = Load("SIGNED_UPDATE_EXE").Certificates();
  ASSERT_EQ(table.size(), 1u);
  const ProgramName name = ReadProgramName(table[0].bytes);
  EXPECT_LE(name.attributes, 1);
  if (*expected == '\0') {
    EXPECT_FALSE(name.given) << "the signature carries the program name \"" << name.bytes << '"';
  } else {
    ASSERT_TRUE(name.given) << "the signature carries no program name";
    EXPECT_EQ(name.kind, 0x81) << "the program name is not an IA5String";
    EXPECT_EQ(name.bytes, expected);
  }
  // The Japanese caption never goes in as its UTF-8 bytes.
  EXPECT_EQ(table[0].bytes.find(u8"" PROFILE_CAPTION), std::string::npos);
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
