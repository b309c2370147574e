// Any bytes as the prepared transaction of a payment. Decoding never reads out of bounds; a
// decoded message's instructions name only keys it has; and bytes accepted as the payment make
// the expected payer the only signer and move exactly the expected amount in one transfer.

#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "game/cloud/payment_transaction.h"

namespace {

using brasswold::cloud::ExpectedPayment;
using brasswold::cloud::PaymentTransaction;
using brasswold::fuzz::Broken;

// The keys of the seed corpus's payment.
const ExpectedPayment kExpected{"AWxggjuZRmWULwxwPeM6ZZxRtdDdekVq22mFRx2QbW7U",
                                "7vzEoA6qPLqGXe5rxmMK7iha63znnLfwGppBrUfELajg",
                                "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v", 9'990'000, 6};

uint64_t AmountOf(const std::vector<uint8_t>& data) {
  uint64_t value = 0;
  for (int i = 8; i >= 1; --i) value = (value << 8) | data[static_cast<size_t>(i)];
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> wire(data, size);
  const auto message = PaymentTransaction::Decode(wire);
  if (message) {
    for (const auto& ix : message->instructions) {
      if (ix.programIndex >= message->keys.size()) Broken("a program index past the keys");
      for (uint8_t a : ix.accounts)
        if (a >= message->keys.size()) Broken("an account index past the keys");
    }
  }
  if (!PaymentTransaction::MakesExactly(wire, kExpected)) return 0;
  if (!message) Broken("accepted bytes that do not decode");
  if (message->requiredSignatures != 1 ||
      message->keys[0] != PaymentTransaction::KeyFromText(kExpected.payer))
    Broken("accepted a payment with another signer");
  const auto token = PaymentTransaction::KeyFromText(PaymentTransaction::kTokenProgram);
  int transfers = 0;
  for (const auto& ix : message->instructions) {
    if (message->keys[ix.programIndex] != token) continue;
    ++transfers;
    if (ix.data.size() < 9 || AmountOf(ix.data) != kExpected.amount)
      Broken("accepted a transfer of another amount");
  }
  if (transfers != 1) Broken("accepted a payment without exactly one transfer");
  return 0;
}
