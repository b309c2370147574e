/*
 * Decodes a serialized Solana transaction and checks that it makes one given token payment and
 * nothing outside a short list of permitted instructions. MakesExactly first turns the expected
 * payment into binary keys, deriving both token accounts from owner and mint, and has Decode parse
 * the bytes. It then walks the instructions and refuses at the first one it doesn't recognise.
 * Decode validates the header and the account indexes, and the later checks rely on that when they
 * index keys directly. Parsing errors are sticky in the reader, so they are tested once at the
 * end.
 */
#include "game/cloud/payment_transaction.h"

#include <sodium.h>

#include <cstring>

#include "engine/net/base58.h"

namespace brasswold::cloud {

namespace {

// Reads the wire form front to back; any read past the end marks it failed.
class WireReader {
 public:
  explicit WireReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

  // Returns 0 past the end, so a caller can carry on and test ok() later instead of after each
  // read.
  uint8_t Byte() {
    if (at_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return bytes_[at_++];
  }
  // The compact 16-bit length: 7 bits a byte, low first, at most three bytes, no needless
  // continuation byte (the network refuses those too).
  size_t Length() {
    size_t value = 0;
    for (int i = 0; i < 3 && ok_; ++i) {
      const uint8_t b = Byte();
      // The bytes 0x80 0x01 give 0 + (1 << 7) = 128, and the largest accepted form, 0xff 0xff
      // 0x03, gives 127 + 16256 + 49152 = 65535.
      value |= static_cast<size_t>(b & 0x7f) << (7 * i);
      if ((b & 0x80) == 0) {
        // A final zero byte after the first adds nothing to the value: 0x80 0x00 would be a second
        // spelling of 0, so it is refused.
        if ((b == 0 && i > 0) || value > 0xffff) ok_ = false;
        return value;
      }
    }
    // Reached when the third byte still asks for another one, or when the reader had already
    // failed on entry.
    ok_ = false;
    return 0;
  }
  std::vector<uint8_t> Bytes(size_t count) {
    // Compares with the bytes left instead of computing at_ + count, which could overflow for a
    // huge count. The subtraction cannot wrap, because at_ never passes the end.
    if (!ok_ || bytes_.size() - at_ < count) {
      ok_ = false;
      return {};
    }
    std::vector<uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                             bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return out;
  }
  AccountKey Key() {
    AccountKey key{};
    const std::vector<uint8_t> raw = Bytes(key.size());
    // After a failed read raw is empty, so copying would read out of bounds; the caller gets the
    // zeroed key and the reader stays marked as failed.
    if (ok_) std::memcpy(key.data(), raw.data(), key.size());
    return key;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

constexpr uint8_t kVersionFlag = 0x80;
constexpr size_t kSignatureBytes = 64;

constexpr uint8_t kTokenTransfer = 3;
constexpr uint8_t kTokenTransferChecked = 12;
constexpr uint8_t kCreateIdempotent = 1;

// Builds the value from the highest byte down. The caller must make sure that eight bytes exist
// from `at` on. The bytes 40 42 0f 00 00 00 00 00 in hex give 1000000.
uint64_t LittleEndian64(const std::vector<uint8_t>& data, size_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | data[at + static_cast<size_t>(i)];
  return value;
}

// The keys a payment check compares with, all decoded once.
struct PaymentKeys {
  AccountKey payer, recipient, mint, payerAccount, recipientAccount;
  AccountKey system, token, associated, computeBudget;
};

// Gives none when the payer, recipient or mint text isn't a 32-byte key or a token account can't
// be derived, so a malformed expectation matches no transaction.
std::optional<PaymentKeys> KeysOf(const ExpectedPayment& payment) {
  auto payer = PaymentTransaction::KeyFromText(payment.payer);
  auto recipient = PaymentTransaction::KeyFromText(payment.recipient);
  auto mint = PaymentTransaction::KeyFromText(payment.mint);
  if (!payer || !recipient || !mint) return std::nullopt;
  auto payerAccount = PaymentTransaction::AssociatedTokenAccount(payment.payer, payment.mint);
  auto recipientAccount =
      PaymentTransaction::AssociatedTokenAccount(payment.recipient, payment.mint);
  if (!payerAccount || !recipientAccount) return std::nullopt;
  // The program id constants are dereferenced without a test, so each must remain Base58 text of
  // exactly 32 bytes.
  return PaymentKeys{*payer,
                     *recipient,
                     *mint,
                     *PaymentTransaction::KeyFromText(*payerAccount),
                     *PaymentTransaction::KeyFromText(*recipientAccount),
                     *PaymentTransaction::KeyFromText(PaymentTransaction::kSystemProgram),
                     *PaymentTransaction::KeyFromText(PaymentTransaction::kTokenProgram),
                     *PaymentTransaction::KeyFromText(PaymentTransaction::kAssociatedTokenProgram),
                     *PaymentTransaction::KeyFromText(PaymentTransaction::kComputeBudgetProgram)};
}

// Accounts past the ones an instruction needs must be read-only non-signers (a payment
// reference may ride along so; anything writable or signing could be spent).
bool ExtrasAreInert(const WireMessage& message, const WireInstruction& ix, size_t needed) {
  for (size_t i = needed; i < ix.accounts.size(); ++i) {
    const size_t index = ix.accounts[i];
    if (message.Signer(index) || message.Writable(index)) return false;
  }
  return true;
}

// Accepts the two token transfer forms. Tokens move between token accounts, not wallets, so source
// and destination are compared with the derived accounts, while the payer's own key appears as the
// authority.
bool IsExpectedTransfer(const WireMessage& message, const WireInstruction& ix,
                        const PaymentKeys& keys, const ExpectedPayment& payment) {
  // Indexes without a bounds check: Decode has verified that account indexes fall within the keys,
  // and the size tests below must come before any call of this helper.
  auto key = [&](size_t i) { return message.keys[ix.accounts[i]]; };
  // Nine bytes are the instruction tag and a 64-bit amount; the accounts are source, destination
  // and authority.
  if (ix.data.size() == 9 && ix.data[0] == kTokenTransfer && ix.accounts.size() >= 3) {
    return key(0) == keys.payerAccount && key(1) == keys.recipientAccount && key(2) == keys.payer &&
           LittleEndian64(ix.data, 1) == payment.amount && ExtrasAreInert(message, ix, 3);
  }
  // The checked form adds a decimals byte after the amount and puts the mint second, which moves
  // destination and authority one place back.
  if (ix.data.size() == 10 && ix.data[0] == kTokenTransferChecked && ix.accounts.size() >= 4) {
    return key(0) == keys.payerAccount && key(1) == keys.mint && key(2) == keys.recipientAccount &&
           key(3) == keys.payer && LittleEndian64(ix.data, 1) == payment.amount &&
           ix.data[9] == payment.decimals && ExtrasAreInert(message, ix, 4);
  }
  return false;
}

// Creating the treasury's token account when it is missing costs the player only rent, and
// only the idempotent form, which never fails for an existing account, is accepted.
bool IsRecipientAccountCreation(const WireMessage& message, const WireInstruction& ix,
                                const PaymentKeys& keys) {
  if (ix.data.size() != 1 || ix.data[0] != kCreateIdempotent || ix.accounts.size() != 6)
    return false;
  // The account order is fixed by the associated token program: funder, new account, its owner,
  // mint, system program, token program. Comparing all six prevents an account for another owner
  // or mint from being paid for here.
  auto key = [&](size_t i) { return message.keys[ix.accounts[i]]; };
  return key(0) == keys.payer && key(1) == keys.recipientAccount && key(2) == keys.recipient &&
         key(3) == keys.mint && key(4) == keys.system && key(5) == keys.token;
}

}  // namespace

// Keys are laid out as writable signers, read-only signers, writable non-signers, read-only
// non-signers. With 5 keys, 2 signatures, 1 read-only signer and 2 read-only non-signers, indexes
// 0 and 2 are writable. Decode has made sure that neither subtraction wraps.
bool WireMessage::Writable(size_t index) const {
  if (index >= keys.size()) return false;
  if (index < requiredSignatures)
    return index < static_cast<size_t>(requiredSignatures) - static_cast<size_t>(readonlySigned);
  return index < keys.size() - readonlyUnsigned;
}

std::optional<WireMessage> PaymentTransaction::Decode(std::span<const uint8_t> wire) {
  WireReader in(wire);
  const size_t signatures = in.Length();
  // Steps over the signatures themselves; just their number is used, to compare with the message
  // header below.
  in.Bytes(signatures * kSignatureBytes);
  WireMessage message;
  uint8_t first = in.Byte();
  bool versioned = false;
  // The top bit tells the formats apart. A first byte of 0x01 is the signature count of a legacy
  // message, while 0x80 announces version 0 and the count follows in the next byte.
  if (first & kVersionFlag) {
    if ((first & ~kVersionFlag) != 0) return std::nullopt;  // only version 0 is known
    versioned = true;
    first = in.Byte();
  }
  message.requiredSignatures = first;
  message.readonlySigned = in.Byte();
  message.readonlyUnsigned = in.Byte();
  const size_t keyCount = in.Length();
  // Stopping on a failed read keeps a large claimed count from adding empty keys long after the
  // input has run out.
  for (size_t i = 0; i < keyCount && in.ok(); ++i) message.keys.push_back(in.Key());
  message.recentBlockhash = in.Key();
  const size_t instructionCount = in.Length();
  for (size_t i = 0; i < instructionCount && in.ok(); ++i) {
    WireInstruction ix;
    ix.programIndex = in.Byte();
    // The length is read just before the bytes it describes. If it is malformed, Bytes sees the
    // failed state and returns nothing.
    ix.accounts = in.Bytes(in.Length());
    ix.data = in.Bytes(in.Length());
    message.instructions.push_back(std::move(ix));
  }
  if (versioned) {
    message.addressTableLookups = in.Length();
    for (size_t i = 0; i < message.addressTableLookups && in.ok(); ++i) {
      // The table's key and its writable and read-only index lists are read just to reach the end
      // correctly; the message keeps only the number of lookups.
      in.Key();
      in.Bytes(in.Length());
      in.Bytes(in.Length());
    }
  }
  // Leftover bytes are an error too, so no part of the input goes unaccounted for.
  if (!in.ok() || !in.AtEnd()) return std::nullopt;
  // There must be one signature slot per required signer and at least one signer. Since not all
  // signers may be read-only, the first key, which pays the fee, is writable.
  if (signatures != message.requiredSignatures || message.requiredSignatures == 0 ||
      message.readonlySigned >= message.requiredSignatures ||
      message.keys.size() < static_cast<size_t>(message.requiredSignatures) +
                                static_cast<size_t>(message.readonlyUnsigned))
    return std::nullopt;
  for (const WireInstruction& ix : message.instructions) {
    // These index checks are what allow MakesExactly and its helpers to look up keys without
    // testing again.
    if (ix.programIndex >= message.keys.size()) return std::nullopt;
    for (uint8_t a : ix.accounts)
      if (a >= message.keys.size()) return std::nullopt;
  }
  return message;
}

bool PaymentTransaction::MakesExactly(std::span<const uint8_t> wire,
                                      const ExpectedPayment& payment) {
  const std::optional<PaymentKeys> keys = KeysOf(payment);
  const std::optional<WireMessage> message = Decode(wire);
  // Keys loaded from lookup tables cannot be checked here, and a second signer could be
  // anyone's account.
  if (!keys || !message || message->addressTableLookups != 0 || message->requiredSignatures != 1 ||
      message->keys[0] != keys->payer)
    return false;
  // Counted rather than accepted on sight, because two identical valid transfers would charge the
  // player twice and none would pay nothing.
  int transfers = 0;
  for (const WireInstruction& ix : message->instructions) {
    const AccountKey& program = message->keys[ix.programIndex];
    if (program == keys->computeBudget) continue;
    // An instruction of this program in any other form falls through to the refusal below, as does
    // a token instruction that isn't the expected transfer.
    if (program == keys->associated && IsRecipientAccountCreation(*message, ix, *keys)) continue;
    if (program == keys->token && IsExpectedTransfer(*message, ix, *keys, payment)) {
      ++transfers;
      continue;
    }
    return false;
  }
  return transfers == 1;
}

std::optional<AccountKey> PaymentTransaction::KeyFromText(std::string_view base58) {
  const std::optional<std::vector<uint8_t>> bytes = engine::net::Base58Decode(base58);
  // Base58 text has no fixed length for a given byte count, so the size is checked after decoding.
  if (!bytes || bytes->size() != 32) return std::nullopt;
  AccountKey key;
  std::memcpy(key.data(), bytes->data(), key.size());
  return key;
}

bool PaymentTransaction::OnCurve(const AccountKey& key) {
  // Adding the neutral point succeeds exactly for bytes that decompress to a curve point;
  // unlike the point validity check it accepts points outside the main subgroup, as the
  // network's address derivation does.
  static const AccountKey identity = {1};
  // The sum is thrown away; the return code alone carries the answer.
  unsigned char sum[32];
  return crypto_core_ed25519_add(sum, key.data(), identity.data()) == 0;
}

std::optional<AccountKey> PaymentTransaction::FindProgramAddress(
    const std::vector<std::vector<uint8_t>>& seeds, const AccountKey& program) {
  static constexpr std::string_view kMarker = "ProgramDerivedAddress";
  // Tries bump values from 255 down and takes the first that works, as the network's own
  // derivation does. Starting elsewhere could yield a different address for the same seeds.
  for (int bump = 255; bump >= 0; --bump) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    for (const auto& seed : seeds) crypto_hash_sha256_update(&state, seed.data(), seed.size());
    const uint8_t bumpByte = static_cast<uint8_t>(bump);
    crypto_hash_sha256_update(&state, &bumpByte, 1);
    crypto_hash_sha256_update(&state, program.data(), program.size());
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(kMarker.data()),
                              kMarker.size());
    AccountKey address;
    crypto_hash_sha256_final(&state, address.data());
    // A derived address must lie off the curve, so that no private key can exist for it; a hash
    // that lands on the curve is skipped and the next bump is tried.
    if (!OnCurve(address)) return address;
  }
  return std::nullopt;
}

std::optional<std::string> PaymentTransaction::AssociatedTokenAccount(std::string_view owner,
                                                                      std::string_view mint) {
  const auto ownerKey = KeyFromText(owner);
  const auto mintKey = KeyFromText(mint);
  // libsodium has to be initialised before the derivation uses it. Repeated calls are harmless,
  // since they return 1 and only a negative result means failure.
  if (!ownerKey || !mintKey || sodium_init() < 0) return std::nullopt;
  const AccountKey token = *KeyFromText(kTokenProgram);
  // The seed order of owner, token program and mint is part of the address. Swapping two of them
  // would derive a valid-looking account that is not the one the network uses.
  const std::optional<AccountKey> address =
      FindProgramAddress({{ownerKey->begin(), ownerKey->end()},
                          {token.begin(), token.end()},
                          {mintKey->begin(), mintKey->end()}},
                         *KeyFromText(kAssociatedTokenProgram));
  if (!address) return std::nullopt;
  return engine::net::Base58Encode(*address);
}

}  // namespace brasswold::cloud
