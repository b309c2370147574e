#pragma once
// What a prepared payment's bytes really do. The backend's summary fields say who pays whom
// and how much, but the wallet signs the bytes, not the summary: before a transaction goes to
// the wallet its Solana wire form is decoded here and must move exactly the ordered amount of
// the ordered token from the player to the treasury's token account, and nothing else.
//
// Accepted: a legacy or version-0 message (without address table lookups) whose only signer
// is its fee payer, the player; compute-budget instructions; an idempotent creation of the
// treasury's associated token account paid by the player; and exactly one token-program
// transfer (plain or checked) from the player's associated token account of the mint to the
// treasury's. Anything else, including any bytes left over, is refused.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brasswold::cloud {

using AccountKey = std::array<uint8_t, 32>;

struct WireInstruction {
  uint8_t programIndex = 0;
  std::vector<uint8_t> accounts;  // indexes into the message's keys
  std::vector<uint8_t> data;
};

// A decoded transaction message; every index in it is within range.
struct WireMessage {
  uint8_t requiredSignatures = 0;
  uint8_t readonlySigned = 0;
  uint8_t readonlyUnsigned = 0;
  std::vector<AccountKey> keys;
  AccountKey recentBlockhash{};
  std::vector<WireInstruction> instructions;
  size_t addressTableLookups = 0;  // version 0 only

  bool Signer(size_t index) const { return index < requiredSignatures; }
  bool Writable(size_t index) const;
};

// The payment a transaction must make.
struct ExpectedPayment {
  std::string payer;      // the player's wallet (base58)
  std::string recipient;  // the treasury's wallet (base58); the transfer goes to its token account
  std::string mint;       // the token (base58)
  uint64_t amount = 0;    // atomic units
  uint8_t decimals = 6;   // the mint's decimals, checked by a checked transfer
};

class PaymentTransaction {
 public:
  static constexpr std::string_view kSystemProgram = "11111111111111111111111111111111";
  static constexpr std::string_view kTokenProgram = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
  static constexpr std::string_view kAssociatedTokenProgram =
      "ATokenGPvbdGVxr1b2hvZbsiqW5xWH25efTNsLJA8knL";
  static constexpr std::string_view kComputeBudgetProgram =
      "ComputeBudget111111111111111111111111111111";

  // A wire transaction: a compact count of 64-byte signatures, then the message. None when the
  // bytes are not exactly one well-formed transaction, or the signature count is not the
  // message's count of required signatures.
  static std::optional<WireMessage> Decode(std::span<const uint8_t> wire);

  // True only when the transaction makes exactly the expected payment (the rules above).
  static bool MakesExactly(std::span<const uint8_t> wire, const ExpectedPayment& payment);

  // The associated token account of owner for mint (both base58); none for a key that is not
  // 32 bytes of base58.
  static std::optional<std::string> AssociatedTokenAccount(std::string_view owner,
                                                           std::string_view mint);

  // A program-derived address: the first bump from 255 down whose hash lies off the curve.
  static std::optional<AccountKey> FindProgramAddress(
      const std::vector<std::vector<uint8_t>>& seeds, const AccountKey& program);
  // The bytes decompress to a point of the signature curve (any subgroup).
  static bool OnCurve(const AccountKey& key);

  static std::optional<AccountKey> KeyFromText(std::string_view base58);
};

}  // namespace brasswold::cloud
