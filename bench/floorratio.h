#pragma once
// An operation timed against its floor in the same run: batches of the two alternate, so that
// the load of a shared machine weighs on both alike, and the medians are compared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace kvartix::bench {

/** Seconds per call: the medians of the batches. */
struct FloorRatio
{
    double subject = 0;
    double floor = 0;

    double ratio() const { return floor > 0 ? subject / floor : 0; }
};

template <typename Operation> double secondsPerCall(Operation &operation, int calls)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        operation();
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

/** Times `subject` and `floor` in `rounds` alternating batches of about `batch` seconds each. */
template <typename Subject, typename Floor>
FloorRatio measureAgainstFloor(Subject subject, Floor floor, int rounds = 31, double batch = 0.01)
{
    // Warm up once, and size the batches from that call.
    const int subjectCalls = std::max(1, int(batch / secondsPerCall(subject, 1)));
    const int floorCalls = std::max(1, int(batch / secondsPerCall(floor, 1)));
    std::vector<double> subjects;
    std::vector<double> floors;
    for (int round = 0; round < rounds; ++round) {
        subjects.push_back(secondsPerCall(subject, subjectCalls));
        floors.push_back(secondsPerCall(floor, floorCalls));
    }
    const auto median = [](std::vector<double> &times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    return {median(subjects), median(floors)};
}

/** One line: the operation, its floor and the ratio, in µs or ms as they read best. */
inline void printFloorRatio(const char *subject, const char *floor, const FloorRatio &times)
{
    const bool micro = times.subject < 1e-3;
    const double scale = micro ? 1e6 : 1e3;
    const char *unit = micro ? "µs" : "ms";
    std::printf("%s: %.2f %s; floor, %s: %.2f %s; ratio %.2f\n", subject, times.subject * scale,
                unit, floor, times.floor * scale, unit, times.ratio());
    std::fflush(stdout);
}

} // namespace kvartix::bench
