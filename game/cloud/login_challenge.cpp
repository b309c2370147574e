/*
 * Decides whether a wallet may sign a challenge, and parses the expiry time that this decision
 * needs. Acceptable compares wallet, domain and message prefix first and reads the time last, so a
 * mismatch costs no parsing. ParseUtc checks the fixed layout, reads the numbers with Digits,
 * checks their ranges and turns the date into days with DaysFromCivil. Nothing is stored, and the
 * caller supplies the clock.
 */
#include "game/cloud/login_challenge.h"

#include <cstdint>

namespace brasswold::cloud {

namespace {

// Reads `count` decimal digits at `at`; none when one is not a digit.
std::optional<int64_t> Digits(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int64_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Counts years from March, so that a leap day falls at the end of its year and the month formula
  // needs no leap case. For 1970-01-01 the year becomes 1969, era 4, year of era 369 and day of
  // year 306, which gives 584388 + 135080 - 719468 = 0.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool IsLeap(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

std::optional<double> LoginChallenge::ParseUtc(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
  const int64_t monthDays = kMonthDays[*month - 1] + (*month == 2 && IsLeap(*year) ? 1 : 0);
  if (*day > monthDays || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  size_t at = 19;
  double fraction = 0;
  // The length check above guarantees a character at index 19, so this read stays inside the text.
  if (text[at] == '.') {
    double scale = 0.1;
    size_t digits = 0;
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
      fraction += (text[at] - '0') * scale;
      scale /= 10;
    }
    if (digits == 0) return std::nullopt;
  }
  const std::string_view zone = text.substr(at);
  if (zone != "Z" && zone != "+00:00") return std::nullopt;
  const int64_t days = DaysFromCivil(*year, *month, *day);
  return static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second) + fraction;
}

bool LoginChallenge::Acceptable(const CloudChallenge& challenge, std::string_view wallet,
                                const WalletLoginExpectations& expected, double nowUtc) {
  if (wallet.empty() || challenge.wallet != wallet) return false;
  if (expected.domain.empty() || challenge.domain != expected.domain) return false;
  if (expected.messagePrefix.empty() || challenge.message.size() < expected.messagePrefix.size() ||
      challenge.message.compare(0, expected.messagePrefix.size(), expected.messagePrefix) != 0)
    return false;
  const std::optional<double> expiresAt = ParseUtc(challenge.expiresAt);
  // An expiry equal to nowUtc is already too late, while one exactly 900 seconds ahead still
  // passes.
  return expiresAt && *expiresAt > nowUtc && *expiresAt - nowUtc <= kLongestLifetimeSeconds;
}

}  // namespace brasswold::cloud
