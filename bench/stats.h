#pragma once

// Order statistics of benchmark samples, shared by the benchmarks.

#include <algorithm>
#include <vector>

namespace bench {

// The sample at `percent` of the sorted samples (50: median, 100: the largest),
// or 0 without samples.
template <typename T>
double percentile(std::vector<T> samples, int percent)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return double(samples[std::min(samples.size() - 1, samples.size() * size_t(percent) / 100)]);
}

}  // namespace bench
