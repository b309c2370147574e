/*
 * Builders return instructions as plain account lists and data bytes, and
 * TestWireTransaction::Bytes compiles them into one buffer only when it is called. Until then each
 * field can still be changed, and the next call works out the key order, indexes and signature
 * slots afresh. The builders share the key helpers, so the same text names the same account in
 * every instruction. UsdcPayment shows the whole path, from text keys to a transaction ready for
 * Bytes.
 */
#pragma once
// Builds Solana wire transactions for tests the way a wallet library compiles them: the fee
// payer first, then signers, writable accounts and read-only ones, each key once with its
// flags merged, programs as read-only keys; empty signature slots in front. The fake backend
// prepares its payments with it, and tests bend one part at a time to make hostile ones.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/cloud/payment_transaction.h"

namespace brasswold::testing {

using cloud::AccountKey;

// The result is unwrapped without a check, so the text must be a well-formed key; no zero key
// stands in for a bad one.
inline AccountKey Key(const std::string& base58) {
  return cloud::PaymentTransaction::KeyFromText(base58).value();
}
// The address follows from the owner and mint alone, which is why the account UsdcPayment creates
// is also the one its transfer pays into.
inline AccountKey TokenAccount(const std::string& owner, const std::string& mint) {
  return Key(cloud::PaymentTransaction::AssociatedTokenAccount(owner, mint).value());
}

// The flags say what one instruction asks of the key; Bytes combines them over the whole
// transaction.
struct TestAccountMeta {
  AccountKey key{};
  bool signer = false;
  bool writable = false;
};

struct TestInstruction {
  AccountKey program{};
  std::vector<TestAccountMeta> accounts;
  std::vector<uint8_t> data;
};

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
// The body runs before the test, so zero still writes one byte.
inline void AppendLength(std::vector<uint8_t>& out, size_t value) {
  do {
    uint8_t b = value & 0x7f;
    value >>= 7;
    if (value) b |= 0x80;
    out.push_back(b);
  } while (value);
}
// Little-endian whatever the host: 5000 (0x1388) gives 0x88, 0x13 and six zero bytes.
inline void AppendU64(std::vector<uint8_t>& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct TestWireTransaction {
  AccountKey feePayer{};
  std::vector<TestInstruction> instructions;
  bool version0 = false;
  int lookups = 0;  // address table lookups of a version-0 message

  std::vector<uint8_t> Bytes() const {
    // The fee payer holds index 0 from the start, so a later mention merges into this entry.
    std::vector<TestAccountMeta> keys{{feePayer, true, true}};
    auto add = [&](const TestAccountMeta& meta) {
      auto it = std::find_if(keys.begin(), keys.end(),
                             [&](const TestAccountMeta& k) { return k.key == meta.key; });
      if (it == keys.end()) {
        keys.push_back(meta);
      } else {
        // Flags are only ever gained: the payer of UsdcPayment signs the transfer as a read-only
        // account yet stays writable.
        it->signer |= meta.signer;
        it->writable |= meta.writable;
      }
    };
    for (const auto& ix : instructions) {
      for (const auto& a : ix.accounts) add(a);
      add({ix.program, false, false});
    }
    // Ranks run from 0 for writable signers, through 1 for read-only signers and 2 for writable
    // non-signers, to 3 for the rest. The message has no flags per key, so this grouping and the
    // header counts are all that convey them.
    auto rank = [](const TestAccountMeta& k) { return (k.signer ? 0 : 2) + (k.writable ? 0 : 1); };
    // Sorting starts after the fee payer, which must stay first; a stable sort keeps keys of equal
    // rank in order of first mention.
    std::stable_sort(keys.begin() + 1, keys.end(),
                     [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    uint8_t signers = 0, readonlySigned = 0, readonlyUnsigned = 0;
    for (const auto& k : keys) {
      signers += k.signer;
      readonlySigned += k.signer && !k.writable;
      readonlyUnsigned += !k.signer && !k.writable;
    }
    // Searches the sorted list, so it may only be used after the sort. An index is one byte, which
    // limits the list to 256 keys.
    auto indexOf = [&](const AccountKey& key) {
      return static_cast<uint8_t>(
          std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.key == key; }) -
          keys.begin());
    };
    std::vector<uint8_t> out;
    AppendLength(out, signers);
    // With one signer the count takes one byte and the slot 64, so the message starts at offset
    // 65.
    out.insert(out.end(), 64 * static_cast<size_t>(signers), 0);
    // The high bit marks a versioned message; a legacy one starts directly with its signer count.
    if (version0) out.push_back(0x80);
    // UsdcPayment between two different wallets has nine keys: one signer, two writable token
    // accounts and six read-only keys, so the header reads 1, 0, 6.
    out.insert(out.end(), {signers, readonlySigned, readonlyUnsigned});
    AppendLength(out, keys.size());
    for (const auto& k : keys) out.insert(out.end(), k.key.begin(), k.key.end());
    out.insert(out.end(), 32, 0x42);  // recent blockhash
    AppendLength(out, instructions.size());
    for (const auto& ix : instructions) {
      out.push_back(indexOf(ix.program));
      AppendLength(out, ix.accounts.size());
      for (const auto& a : ix.accounts) out.push_back(indexOf(a.key));
      AppendLength(out, ix.data.size());
      out.insert(out.end(), ix.data.begin(), ix.data.end());
    }
    if (version0) {
      // The count is written even when it is zero; a legacy message ignores the lookups field.
      AppendLength(out, static_cast<size_t>(lookups));
      for (int i = 0; i < lookups; ++i) {
        out.insert(out.end(), 32, 0x17);
        out.insert(out.end(), {1, 0, 0});  // one writable index, no read-only ones
      }
    }
    return out;
  }
};

inline AccountKey ProgramKey(std::string_view program) {
  return Key(std::string(program));
}

// A price of 5000 gives nine data bytes: the tag 3, then 0x88, 0x13 and six zeros.
inline TestInstruction ComputeUnitPrice(uint64_t microLamports) {
  TestInstruction ix{ProgramKey(cloud::PaymentTransaction::kComputeBudgetProgram), {}, {3}};
  AppendU64(ix.data, microLamports);
  return ix;
}

// The accounts are read by position, so their order matters. Only the payer signs; the owner is
// merely named.
inline TestInstruction CreateTokenAccountIdempotent(const std::string& payer,
                                                    const std::string& owner,
                                                    const std::string& mint) {
  return {ProgramKey(cloud::PaymentTransaction::kAssociatedTokenProgram),
          {{Key(payer), true, true},
           {TokenAccount(owner, mint), false, true},
           {Key(owner), false, false},
           {Key(mint), false, false},
           {ProgramKey(cloud::PaymentTransaction::kSystemProgram), false, false},
           {ProgramKey(cloud::PaymentTransaction::kTokenProgram), false, false}},
          {1}};
}

// The mint sits between source and destination, and the decimals follow the amount, making ten
// data bytes.
inline TestInstruction TokenTransferChecked(const AccountKey& from, const std::string& mint,
                                            const AccountKey& to, const std::string& owner,
                                            uint64_t amount, uint8_t decimals = 6) {
  TestInstruction ix{ProgramKey(cloud::PaymentTransaction::kTokenProgram),
                     {{from, false, true},
                      {Key(mint), false, false},
                      {to, false, true},
                      {Key(owner), true, false}},
                     {12}};
  AppendU64(ix.data, amount);
  ix.data.push_back(decimals);
  return ix;
}

inline TestInstruction TokenTransfer(const AccountKey& from, const AccountKey& to,
                                     const std::string& owner, uint64_t amount) {
  TestInstruction ix{ProgramKey(cloud::PaymentTransaction::kTokenProgram),
                     {{from, false, true}, {to, false, true}, {Key(owner), true, false}},
                     {3}};
  AppendU64(ix.data, amount);
  return ix;
}

// The tag here takes four bytes, not one, so the lamports start at offset 4.
inline TestInstruction SystemTransfer(const std::string& from, const AccountKey& to,
                                      uint64_t lamports) {
  TestInstruction ix{ProgramKey(cloud::PaymentTransaction::kSystemProgram),
                     {{Key(from), true, true}, {to, false, true}},
                     {2, 0, 0, 0}};
  AppendU64(ix.data, lamports);
  return ix;
}

// What a backend prepares for a payment: a priority fee, the treasury's token account made
// when missing, and the checked transfer.
inline TestWireTransaction UsdcPayment(const std::string& payer, const std::string& recipient,
                                       const std::string& mint, uint64_t amount) {
  // Order matters: the recipient's token account must exist before the transfer credits it. The
  // amount is in the token's smallest unit, so 1000000 is one token at six decimals.
  TestWireTransaction tx;
  tx.feePayer = Key(payer);
  tx.instructions = {ComputeUnitPrice(5000), CreateTokenAccountIdempotent(payer, recipient, mint),
                     TokenTransferChecked(TokenAccount(payer, mint), mint,
                                          TokenAccount(recipient, mint), payer, amount)};
  return tx;
}

}  // namespace brasswold::testing
