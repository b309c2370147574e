// The check of a prepared payment's bytes: the token-account derivation, the wire decoder, and
// a table of good and hostile transactions.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/cloud/payment_transaction.h"
#include "tests/fakes/solana_wire.h"
#include "tests/fakes/test_wallet.h"

namespace brasswold::cloud {
namespace {

using testing::TestWireTransaction;
using testing::TokenAccount;

const std::string kUsdc = "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v";
const std::string kPlayer = testing::TestWalletKey(7).PublicKey();
const std::string kTreasury = testing::TestWalletKey(99).PublicKey();
const std::string kStranger = testing::TestWalletKey(55).PublicKey();
const std::string kOtherMint = testing::TestWalletKey(56).PublicKey();
// With the 6 decimals that Expected() passes, 9,990,000 base units are 9.99 tokens.
constexpr uint64_t kAmount = 9'990'000;

// A fresh value on each call, so a test can spoil one field of its copy and leave the others
// right.
ExpectedPayment Expected() {
  return {kPlayer, kTreasury, kUsdc, kAmount, 6};
}

// Values from a separate implementation of the derivation; the second owner's first three
// bumps hash onto the curve (outside its main subgroup too), so a wrong curve test picks a
// different address.
TEST(PaymentTransaction, DerivesAssociatedTokenAccounts) {
  EXPECT_EQ(PaymentTransaction::AssociatedTokenAccount(
                "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU", kUsdc),
            "C4PRXFV6Gf5mytVZb6RoeLsG8CjcFWzR2EJ3dvwPTUJH");
  EXPECT_EQ(PaymentTransaction::AssociatedTokenAccount(
                "EcLhNMSXeNu2CoGHPiEah5KK9x4eHe1q2ARE1ExbkDnY", kUsdc),
            "3cypdUf2GcD2pDvwqqs6RXdjbNqmkHLSU5uyUpcmwQqj");
  // Text that cannot name a key gives no address instead of failing loudly. The first string has
  // spaces and the four characters base58 leaves out. The second is valid base58, but each leading
  // 1 stands for one zero byte, so it decodes to 4 bytes where a key needs 32.
  EXPECT_EQ(PaymentTransaction::AssociatedTokenAccount("not base58 0OIl", kUsdc), std::nullopt);
  EXPECT_EQ(PaymentTransaction::AssociatedTokenAccount("1111", kUsdc), std::nullopt);
}

TEST(PaymentTransaction, CurveTestAcceptsPointsOutsideTheMainSubgroup) {
  // The bytes are little-endian. The field prime is 2^255 - 19, whose lowest byte is 0xed, so
  // prime - 1, which is -1, reads ec, ff thirty times, 7f. The fill has to come before the two end
  // bytes are set.
  AccountKey orderTwo{};  // y = -1: a point of order 2
  orderTwo.fill(0xff);
  orderTwo[0] = 0xec;
  orderTwo[31] = 0x7f;
  EXPECT_TRUE(PaymentTransaction::OnCurve(orderTwo));
  // The braces set the first byte and zero the rest, so this is y = 1, where x = 0.
  AccountKey identity{1};
  EXPECT_TRUE(PaymentTransaction::OnCurve(identity));
  AccountKey offCurve{2};  // y = 2 has no x on the curve
  EXPECT_FALSE(PaymentTransaction::OnCurve(offCurve));
}

TEST(PaymentTransaction, DecodesTheMessageItsBuilderWrote) {
  const std::vector<uint8_t> wire =
      testing::UsdcPayment(kPlayer, kTreasury, kUsdc, kAmount).Bytes();
  const auto message = PaymentTransaction::Decode(wire);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->requiredSignatures, 1);
  EXPECT_EQ(message->keys[0], testing::Key(kPlayer));
  EXPECT_TRUE(message->Writable(0));
  ASSERT_EQ(message->instructions.size(), 3u);
  EXPECT_EQ(message->keys[message->instructions[2].programIndex],
            testing::ProgramKey(PaymentTransaction::kTokenProgram));
  // One byte for the instruction kind, eight for the amount and one for the decimals.
  EXPECT_EQ(message->instructions[2].data.size(), 10u);

  // Every cut of the bytes is refused, and so is one byte too many.
  for (size_t n = 0; n < wire.size(); ++n)
    EXPECT_FALSE(PaymentTransaction::Decode({wire.data(), n})) << n;
  std::vector<uint8_t> longer = wire;
  longer.push_back(0);
  EXPECT_FALSE(PaymentTransaction::Decode(longer));
}

// One row of the table below. The bytes come from a function, so a transaction is built when the
// loop reaches its row, and the name labels a failed row.
struct WireCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  bool accepted;
};

// Starts from the good payment and lets the caller alter it before it is turned into bytes, so the
// edit passes through the normal encoding. Rows that break the encoding itself patch the returned
// bytes instead.
std::vector<uint8_t> Payment(const std::function<void(TestWireTransaction&)>& change) {
  TestWireTransaction tx = testing::UsdcPayment(kPlayer, kTreasury, kUsdc, kAmount);
  change(tx);
  return tx.Bytes();
}

// Globals in one source file are initialised in the order they are defined, so these two must stay
// below the key strings they are derived from.
const AccountKey kPlayerAccount = TokenAccount(kPlayer, kUsdc);
const AccountKey kTreasuryAccount = TokenAccount(kTreasury, kUsdc);

TEST(PaymentTransaction, AcceptsOnlyTheOrderedTransfer) {
  using testing::TokenTransfer;
  using testing::TokenTransferChecked;
  const std::vector<WireCase> cases = {
      {"the backend's payment", [] { return Payment([](auto&) {}); }, true},
      {"a plain transfer alone",
       [] {
         // Replaces the whole list, so the transfer stands without the two instructions before it.
         // A plain transfer names neither mint nor decimals; the token accounts alone tie it to
         // the expected mint.
         return Payment([](auto& tx) {
           tx.instructions = {TokenTransfer(kPlayerAccount, kTreasuryAccount, kPlayer, kAmount)};
         });
       },
       true},
      {"a version-0 message without lookups",
       [] { return Payment([](auto& tx) { tx.version0 = true; }); }, true},
      {"a read-only reference key on the transfer",
       [] {
         // The two flags are signer and writable. With both off the key gains no power over the
         // payment, and two later rows switch on one flag each.
         return Payment([](auto& tx) {
           tx.instructions[2].accounts.push_back({testing::Key(kStranger), false, false});
         });
       },
       true},
      {"another amount",
       [] {
         // One base unit too much is refused as well: the amount has to match exactly, not merely
         // suffice.
         return Payment([](auto& tx) {
           tx.instructions[2] =
               TokenTransferChecked(kPlayerAccount, kUsdc, kTreasuryAccount, kPlayer, kAmount + 1);
         });
       },
       false},
      {"another mint",
       [] {
         // Both token accounts are derived for the other mint, so the transfer is consistent in
         // itself and differs from the order in its mint.
         return Payment([](auto& tx) {
           tx.instructions[2] =
               TokenTransferChecked(TokenAccount(kPlayer, kOtherMint), kOtherMint,
                                    TokenAccount(kTreasury, kOtherMint), kPlayer, kAmount);
         });
       },
       false},
      {"another recipient",
       [] {
         return Payment([](auto& tx) {
           tx.instructions[2] = TokenTransferChecked(
               kPlayerAccount, kUsdc, TokenAccount(kStranger, kUsdc), kPlayer, kAmount);
         });
       },
       false},
      {"straight to the treasury's wallet key",
       [] {
         // The destination must be the token account derived from the treasury's key; the key
         // itself is another address.
         return Payment([](auto& tx) {
           tx.instructions[2] = TokenTransferChecked(kPlayerAccount, kUsdc, testing::Key(kTreasury),
                                                     kPlayer, kAmount);
         });
       },
       false},
      {"another decimals count",
       [] {
         // The raw amount stays right; the 9 at the end contradicts the 6 in Expected().
         return Payment([](auto& tx) {
           tx.instructions[2] =
               TokenTransferChecked(kPlayerAccount, kUsdc, kTreasuryAccount, kPlayer, kAmount, 9);
         });
       },
       false},
      {"a plain transfer from another token account",
       [] {
         // With no mint in a plain transfer, the source account is what shows that the wrong token
         // would move.
         return Payment([](auto& tx) {
           tx.instructions = {TokenTransfer(TokenAccount(kPlayer, kOtherMint), kTreasuryAccount,
                                            kPlayer, kAmount)};
         });
       },
       false},
      {"another fee payer",
       [] { return Payment([](auto& tx) { tx.feePayer = testing::Key(kTreasury); }); }, false},
      {"a second signer",
       [] {
         return Payment([](auto& tx) {
           tx.instructions[2].accounts.push_back({testing::Key(kStranger), true, false});
         });
       },
       false},
      {"a writable extra key on the transfer",
       [] {
         // Differs from the accepted read-only row in the writable flag alone.
         return Payment([](auto& tx) {
           tx.instructions[2].accounts.push_back({testing::Key(kStranger), false, true});
         });
       },
       false},
      {"two transfers",
       [] { return Payment([](auto& tx) { tx.instructions.push_back(tx.instructions[2]); }); },
       false},
      {"no transfer", [] { return Payment([](auto& tx) { tx.instructions.pop_back(); }); }, false},
      {"lamports moved on the side",
       [] {
         // The ordered transfer is left intact; the added instruction takes 1,000,000 lamports, or
         // 0.001 SOL, from the player.
         return Payment([](auto& tx) {
           tx.instructions.push_back(
               testing::SystemTransfer(kPlayer, testing::Key(kStranger), 1'000'000));
         });
       },
       false},
      {"someone else's token account created",
       [] {
         return Payment([](auto& tx) {
           tx.instructions[1] = testing::CreateTokenAccountIdempotent(kPlayer, kStranger, kUsdc);
         });
       },
       false},
      {"a non-idempotent creation",
       [] { return Payment([](auto& tx) { tx.instructions[1].data = {0}; }); }, false},
      {"keys from a lookup table",
       [] {
         // Lookup tables exist only in version-0 messages, so the version is set too. An earlier
         // row shows that version 0 by itself is accepted.
         return Payment([](auto& tx) {
           tx.version0 = true;
           tx.lookups = 1;
         });
       },
       false},
      {"a message version after 0",
       [] {
         auto wire = Payment([](auto& tx) { tx.version0 = true; });
         // Byte 0 is the signature count and bytes 1 to 64 are the one signature, so byte 65 opens
         // the message. There 0x80 means version 0 and 0x81 means version 1.
         wire[65] = 0x81;
         return wire;
       },
       false},
      {"a signature slot missing",
       [] {
         auto wire = Payment([](auto&) {});
         // The count and the 64 signature bytes go together, so the outer layout still reads
         // cleanly and disagrees with the message header, which asks for one signature.
         wire[0] = 0;
         wire.erase(wire.begin() + 1, wire.begin() + 65);
         return wire;
       },
       false},
      {"an account index out of range",
       [] {
         auto wire = Payment([](auto&) {});
         // Counted from the end: ten data bytes, one byte for their length, then the last account
         // index, which makes 12. Index 127 lies far beyond the key list.
         wire[wire.size() - 12] = 0x7f;  // the checked transfer's owner index
         return wire;
       },
       false},
      {"a padded length",
       [] {
         auto wire = Payment([](auto&) {});
         // The top bit of 0x81 says another byte follows and its low seven bits hold 1; the 0x00
         // adds nothing. The value is unchanged, but the shortest form is required.
         wire[0] = 0x81;  // 1 written in two bytes
         wire.insert(wire.begin() + 1, 0x00);
         return wire;
       },
       false},
      {"empty", [] { return std::vector<uint8_t>{}; }, false},
  };
  for (const WireCase& c : cases)
    EXPECT_EQ(PaymentTransaction::MakesExactly(c.bytes(), Expected()), c.accepted) << c.name;
}

TEST(PaymentTransaction, ExpectationsThatAreNotKeysRefuseEverything) {
  const auto wire = testing::UsdcPayment(kPlayer, kTreasury, kUsdc, kAmount).Bytes();
  // The transaction itself is good, so each refusal comes from the expectation alone.
  ExpectedPayment expected = Expected();
  expected.recipient = "";
  EXPECT_FALSE(PaymentTransaction::MakesExactly(wire, expected));
  // Restores the recipient, so the second refusal is due to the payer.
  expected = Expected();
  expected.payer = "0OIl";
  EXPECT_FALSE(PaymentTransaction::MakesExactly(wire, expected));
}

}  // namespace
}  // namespace brasswold::cloud
