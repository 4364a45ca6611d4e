// Writes an address book of made-up contacts to standard output as vCard 3.0, the same for the
// same seed, as Google Contacts exports one: each card a name, most a birthday, some an
// anniversary or a phone and a note, and one in ten no date at all.
// Usage: generate_cards CARDS SEED
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "random.h"

namespace {

constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kGiven[] = {"Ilse",   "Radek", "Vera",  "Tomas", "Hana",  "Petr",
                                  "Jana",   "Karel", "Marta", "Filip", "Lucie", "Ondřej",
                                  "Eliška", "Marek", "Adam",  "Míla"};
constexpr const char* kFamily[] = {"Novák",     "Svobodová", "Dvořák", "Černá",
                                   "Procházka", "Kučerová",  "Veselý", "Horáková"};

void Date(Random& random, int& month, int& day) {
  month = static_cast<int>(random.Next() % 12) + 1;
  day = static_cast<int>(random.Next() % kDaysInMonth[month - 1]) + 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate_cards CARDS SEED\n");
    return 2;
  }
  const long cards = std::atol(argv[1]);
  Random random{std::strtoull(argv[2], nullptr, 10)};
  for (long i = 0; i < cards; ++i) {
    const char* const given = random.Pick(kGiven);
    const char* const family = random.Pick(kFamily);
    // The number keeps every contact's name, and so each record, its own.
    std::printf("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%s %s %ld\r\nN:%s %ld;%s;;;\r\n", given, family,
                i, family, i, given);
    const std::uint64_t kind = random.Next() % 10;
    int month, day;
    if (kind != 0) {
      Date(random, month, day);
      std::printf("BDAY:%04d-%02d-%02d\r\n", 1940 + static_cast<int>(random.Next() % 80), month,
                  day);
    }
    if (kind >= 7) {
      Date(random, month, day);
      std::printf("item1.X-ABDATE:%04d-%02d-%02d\r\nitem1.X-ABLabel:_$!<Anniversary>!$_\r\n",
                  1970 + static_cast<int>(random.Next() % 50), month, day);
    }
    if (kind % 2 == 0) {
      std::printf(
          "TEL;TYPE=CELL:+420 6%02d %03d %03d\r\nNOTE:Met at the %s's party\\, long ago.\r\n",
          static_cast<int>(random.Next() % 100), static_cast<int>(random.Next() % 1000),
          static_cast<int>(random.Next() % 1000), random.Pick(kGiven));
    }
    std::printf("CATEGORIES:myContacts\r\nEND:VCARD\r\n");
  }
  return 0;
}
