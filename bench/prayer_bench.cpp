#include <benchmark/benchmark.h>

#include "prayer/hijri.h"
#include "prayer/prayertime.h"

namespace {

// What one "Create Praying Times" costs: the month of the report.
void BM_PrayerTimesMonth(benchmark::State& state) {
  SetPrayerLocation("Zagreb", 1.0, 45, 49, 0, 15, 59, 0, 2024, 1, 15);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputePrayerTable(2024, 0, 31));
    benchmark::DoNotOptimize(prayerTable.rows[30][PRAYER_ISHA]);
  }
  state.SetItemsProcessed(state.iterations() * 31);
}
BENCHMARK(BM_PrayerTimesMonth);

void BM_PrayerTimesYear(benchmark::State& state) {
  SetPrayerLocation("Tromso", 1.0, 69, 39, 0, 18, 57, 0, 2024, 1, 15);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputePrayerTable(2024, 0, PRAYER_TABLE_ROWS));
    benchmark::DoNotOptimize(prayerTable.rows[365][PRAYER_ISHA]);
  }
  state.SetItemsProcessed(state.iterations() * PRAYER_TABLE_ROWS);
}
BENCHMARK(BM_PrayerTimesYear);

// The report's heading and the year page convert today's date.
void BM_HijriFromGregorian(benchmark::State& state) {
  int day = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HijriFromGregorian(2024, 1 + day % 12, 1 + day % 28));
    ++day;
  }
}
BENCHMARK(BM_HijriFromGregorian);

}  // namespace
