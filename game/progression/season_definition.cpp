/*
 * Holds the season's data and answers questions about it: the XP needed in total, whether a moment
 * falls inside the season, and which reward sits at a tier. DescribeFields maps the asset's fields
 * and their defaults onto the members, and Load fetches the asset. Dates are authored as text and
 * read by ParseUtc, a strict parser that moves one cursor, `at`, through the text and throws on
 * anything it cannot use.
 */
#include "game/progression/season_definition.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "engine/assets/resources.h"

namespace brasswold::progression {

namespace {

[[noreturn]] void BadDate(std::string_view text) {
  throw std::invalid_argument("not a date and time: \"" + std::string(text) + "\"");
}

// Reads exactly `count` digits and moves `at` past them, so "2026-1-05" fails on its one-digit
// month. `whole` is there for the error message.
int ReadDigits(std::string_view text, size_t& at, size_t count, std::string_view whole) {
  if (at + count > text.size()) BadDate(whole);
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') BadDate(whole);
    value = value * 10 + (c - '0');
  }
  at += count;
  return value;
}

void Expect(std::string_view text, size_t& at, char c, std::string_view whole) {
  if (at >= text.size() || text[at] != c) BadDate(whole);
  ++at;
}

}  // namespace

void SeasonReward::DescribeFields(engine::assets::FieldList<SeasonReward>& f) {
  f.String("id", &SeasonReward::id);
  f.Int("tier", &SeasonReward::tier);
  f.Enum("kind", &SeasonReward::kind);
  f.Int("amount", &SeasonReward::amount);
  f.String("heroId", &SeasonReward::heroId);
}

void SeasonDefinition::DescribeFields(engine::assets::FieldList<SeasonDefinition>& f) {
  f.String("seasonId", &SeasonDefinition::seasonId, "season-1");
  f.String("displayName", &SeasonDefinition::displayName, "SEASON 1");
  f.String("startDateUtc", &SeasonDefinition::startDateUtc, "2026-10-06T00:00:00Z");
  f.String("endDateUtc", &SeasonDefinition::endDateUtc, "2026-12-05T00:00:00Z");
  f.Int("totalTiers", &SeasonDefinition::totalTiers, 50);
  f.Int("xpPerTier", &SeasonDefinition::xpPerTier, 100);
  f.Record("xpPolicy", &SeasonDefinition::xpPolicy);
  f.Array("freeRewards", &SeasonDefinition::freeRewards);
  f.Array("goldRewards", &SeasonDefinition::goldRewards);
}

std::shared_ptr<SeasonDefinition> SeasonDefinition::Load() {
  auto asset = engine::assets::Resources::Load<SeasonDefinition>(std::string(ResourceName));
  // Throws instead of returning null, which callers rely on when they dereference the result.
  if (!asset) throw std::logic_error("Missing Quellmark Season 1 definition.");
  return asset;
}

int32_t SeasonDefinition::RequiredXp() const {
  // Multiplied in 64 bits so the product cannot overflow before it is limited to 0..INT32_MAX. The
  // defaults give 50 * 100 = 5000.
  const int64_t required = static_cast<int64_t>(totalTiers) * xpPerTier;
  if (required < 0) return 0;
  return required > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(required);
}

bool SeasonDefinition::IsActive(UtcTime time) const {
  // The start is included and the end is not, so seasons that share a boundary never overlap.
  return time >= StartUtc() && time < EndUtc();
}

const std::vector<SeasonReward>& SeasonDefinition::Rewards(SeasonTrack track) const {
  return track == SeasonTrack::Gold ? goldRewards : freeRewards;
}

// The first reward with the tier wins. The pointer refers into this definition's vector, so the
// definition must outlive it.
const SeasonReward* SeasonDefinition::Reward(SeasonTrack track, int32_t tier) const {
  for (const SeasonReward& reward : Rewards(track)) {
    if (reward.tier == tier) return &reward;
  }
  return nullptr;
}

UtcTime SeasonDefinition::ParseUtc(std::string_view text) {
  using namespace std::chrono;
  size_t at = 0;
  const int year = ReadDigits(text, at, 4, text);
  Expect(text, at, '-', text);
  const int month = ReadDigits(text, at, 2, text);
  Expect(text, at, '-', text);
  const int day = ReadDigits(text, at, 2, text);
  int hour = 0, minute = 0, second = 0;
  nanoseconds fraction{0};
  // The time is optional: a bare date means midnight. Seconds, and a fraction after them, may be
  // left out too.
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    ++at;
    hour = ReadDigits(text, at, 2, text);
    Expect(text, at, ':', text);
    minute = ReadDigits(text, at, 2, text);
    if (at < text.size() && text[at] == ':') {
      ++at;
      second = ReadDigits(text, at, 2, text);
      if (at < text.size() && text[at] == '.') {
        ++at;
        // The first fraction digit is worth 100,000,000 ns and each next one a tenth of that:
        // ".25" adds 200,000,000 and 50,000,000, a quarter second. After nine digits the scale is
        // 0 and further digits are read but add nothing.
        int64_t scale = 100000000;
        size_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
          if (scale > 0) fraction += nanoseconds((text[at] - '0') * scale);
          scale /= 10;
          ++at;
          ++digits;
        }
        if (digits == 0) BadDate(text);
      }
    }
  }
  // Text without a zone is taken as UTC.
  minutes offset{0};
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    const int hours = ReadDigits(text, at, 2, text);
    if (at < text.size() && text[at] == ':') ++at;
    const int mins = ReadDigits(text, at, 2, text);
    // The sign covers hours and minutes together: "-03:30" is -210 minutes.
    offset = minutes(sign * (hours * 60 + mins));
  }
  // Leftover text is an error, not ignored.
  if (at != text.size()) BadDate(text);
  const year_month_day date{std::chrono::year(year),
                            std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // Checked before the conversion to days; ok() rejects dates such as 30 February. A leap second
  // written as 60 is refused.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) BadDate(text);
  const sys_days days(date);
  const auto local = days + hours(hour) + minutes(minute) + seconds(second) + fraction;
  // The offset is subtracted to reach UTC: 12:00+02:00 becomes 10:00. The cast drops any precision
  // finer than the system clock's.
  return time_point_cast<system_clock::duration>(local - offset);
}

}  // namespace brasswold::progression
