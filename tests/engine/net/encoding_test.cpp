/*
 * Checks the text encodings, random identifiers and SHA-256 digests against known vectors and
 * round trips. The decoders return an empty optional for bad text, and much of the work here is
 * showing that they are strict, so that near misses are refused and not repaired. Digests are
 * compared along three routes, whole text, pieces and file, which must agree.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/net/base58.h"
#include "engine/net/base64.h"
#include "engine/net/secure_random.h"
#include "engine/net/sha256.h"

namespace engine::net {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, EncodesAndDecodesTheStandardVectorsAndEveryByte) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
    auto back = Base64Decode(encoded);
    ASSERT_TRUE(back) << encoded;
    EXPECT_EQ(Text(*back), plain);
  }
  // All 256 byte values in one input reach the two symbols of the alphabet that are neither
  // letters nor digits, which the short words above do not.
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  auto text = Base64Encode(all);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(Base64Decode(text), all);
}

TEST(Base64, RefusesEverythingThatIsNotCanonicalPaddedText) {
  // Strictness gives a byte string just one accepted spelling. In "Zh==" the h stands for 100001,
  // whose last four bits belong to no byte; ignoring them would make it decode like "Zg==".
  const char* refused[] = {
      "Zg",        // padding missing
      "Zg=",       // padding short
      "Zm9v\n",    // white space
      "Zm 9v",     // inner space
      "Z===",      // three padding characters
      "Zg==Zm9v",  // padding before the end
      "Zm=v",      // padding inside a group
      "Zh==",      // bits under the padding
      "Zm9=",      // bits under the padding
      "Zm9v-_==",  // URL-safe alphabet
      "Zm9v\xc3\xa9",
  };
  for (const char* text : refused) EXPECT_FALSE(Base64Decode(text)) << text;
}

TEST(Base58, EncodesTheKnownVectorsKeepsLeadingZerosAndRefusesForeignCharacters) {
  // Leading zero bytes vanish when the input is read as one large number, so each is written as a
  // '1': 32 zero bytes become 32 ones.
  const std::pair<std::vector<uint8_t>, const char*> vectors[] = {
      {{}, ""},
      {{'H', 'e', 'l', 'l', 'o', ' ', 'W', 'o', 'r', 'l', 'd', '!'}, "2NEpo7TZRRrLZSi2U"},
      {{0x00, 0x00, 0x28, 0x7f, 0xb4, 0xcd}, "11233QC4"},
      {std::vector<uint8_t>(32, 0), "11111111111111111111111111111111"},
      {{0x00}, "1"},
      {{0xff}, "5Q"},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(Base58Encode(bytes), text);
    EXPECT_EQ(Base58Decode(text), bytes) << text;
  }
  std::vector<uint8_t> key(32);
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i * 37 + 11);
  EXPECT_EQ(Base58Decode(Base58Encode(key)), key);
  for (const char* refused : {"0", "O1", "Il", "abc l", "2NEpo7TZRRrLZSi2U\n", "\xc3\xa9"})
    EXPECT_FALSE(Base58Decode(refused)) << refused;
}

// Lower-case hexadecimal where the pattern has 'x', the pattern's own character elsewhere.
bool Matches(const std::string& text, std::string_view pattern) {
  // Equal lengths are needed before the loop, which indexes both strings with the same i.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool hex = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f');
    if (pattern[i] == 'x' ? !hex : text[i] != pattern[i]) return false;
  }
  return true;
}

TEST(SecureIds, GuidsAndHexIdsHaveTheirFormsAndDoNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) {
    std::string g = NewGuid(), h = NewHexId();
    EXPECT_TRUE(Matches(g, "xxxxxxxx-xxxx-4xxx-xxxx-xxxxxxxxxxxx")) << g;
    // Index 19 is the first character of the fourth group, after 8, 4 and 4 digits and three
    // hyphens; its top two bits are fixed, which leaves 8, 9, a or b.
    EXPECT_NE(std::string_view("89ab").find(g[19]), std::string_view::npos) << g;  // variant
    EXPECT_TRUE(Matches(h, std::string(32, 'x'))) << h;
    seen.insert(g);
    seen.insert(h);
  }
  // Both kinds share one set: 500 rounds of two identifiers give 1000 entries unless one repeats.
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(Sha256, DigestsTextsAndFilesStreamedAcrossChunks) {
  EXPECT_EQ(Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  // 2.5 MiB: the file digest reads three chunks and must equal the digest of the whole text.
  std::string content;
  for (int i = 0; content.size() < (5u << 19); ++i) content += std::to_string(i * 7919) + ",";
  auto path = std::filesystem::temp_directory_path() / ("bw-sha-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // file is read.
  std::ofstream(path, std::ios::binary) << content;
  Sha256 streamed;
  // Pieces of 1000 bytes do not line up with the 64-byte blocks of SHA-256, so a partial block
  // must be carried from one Update to the next.
  for (size_t at = 0; at < content.size(); at += 1000) streamed.Update(content.substr(at, 1000));
  std::string whole = Sha256::Hex(content);
  EXPECT_EQ(Sha256::FileHex(path.string()), whole);
  EXPECT_EQ(streamed.FinalHex(), whole);
  std::filesystem::remove(path);
  // The file is gone by now; a failed read must throw and not return the digest of empty input.
  EXPECT_THROW(Sha256::FileHex(path.string()), std::system_error);
}

}  // namespace
}  // namespace engine::net
