// Writes a reminder file of made-up occasions to standard output, the same for the same seed:
// dates spread over the year, or all within the two weeks from a given day.
// Usage: generate_dates ENTRIES SEED [MONTH DAY]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kNames[] = {"Ilse",   "Radek", "Vera",  "Tomas", "Hana",  "Petr",
                                  "Jana",   "Karel", "Marta", "Filip", "Lucie", "Ondrej",
                                  "Eliska", "Marek", "Adam",  "Mila"};
constexpr const char* kRelations[] = {"Grandma", "Grandpa", "Aunt",    "Uncle",
                                      "Cousin",  "Sister",  "Brother", "Neighbour"};
constexpr const char* kOccasions[] = {"birthday", "name day", "wedding anniversary",
                                      "retirement party", "graduation day"};

// splitmix64: small, fast and the same everywhere.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
  template <typename T, std::size_t N>
  const T& Pick(const T (&choices)[N]) {
    return choices[Next() % N];
  }
};

// Month and day of the `day_of_year`th day (0 = 1 January) of a common year.
void Month_And_Day(int day_of_year, int& month, int& day) {
  month = 1;
  while (day_of_year >= kDaysInMonth[month - 1]) day_of_year -= kDaysInMonth[month++ - 1];
  day = day_of_year + 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: generate_dates ENTRIES SEED [MONTH DAY]\n");
    return 2;
  }
  const long entries = std::atol(argv[1]);
  Random random{std::strtoull(argv[2], nullptr, 10)};
  int window_start = -1;
  if (argc == 5) {
    window_start = std::atoi(argv[4]) - 1;
    for (int month = 1; month < std::atoi(argv[3]); ++month)
      window_start += kDaysInMonth[month - 1];
  }
  std::string line;
  for (long i = 0; i < entries; ++i) {
    const int day_of_year =
        window_start < 0 ? random.Next() % 365 : (window_start + random.Next() % 15) % 365;
    int month, day;
    Month_And_Day(day_of_year, month, day);
    line.clear();
    if (random.Next() % 8 != 0) line = std::string(random.Pick(kRelations)) + " ";
    line += std::string(random.Pick(kNames)) + "'s " + random.Pick(kOccasions) + ";" +
            std::to_string(month) + ";" + std::to_string(day) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}
