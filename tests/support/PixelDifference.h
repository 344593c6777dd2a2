#pragma once
// How two RGBA pictures of the same size differ, pixel by pixel, by the
// largest difference of a colour channel (alpha left out).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

struct Difference {
  int most = 0;        // the largest difference of a channel
  int beyond = 0;      // pixels that differ by more than `small`
  size_t differ = 0;   // pixels that differ at all
  size_t levels = 0;   // the differences of every colour channel, summed
};

// Pixels set in `skip` are left out.
inline Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int small,
                          const std::vector<bool>* skip = nullptr) {
  Difference d;
  for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
    if (skip && (*skip)[i / 4]) continue;
    int m = 0;
    for (int c = 0; c < 3; ++c) {
      const int channel = std::abs(a[i + c] - b[i + c]);
      m = std::max(m, channel);
      d.levels += static_cast<size_t>(channel);
    }
    d.most = std::max(d.most, m);
    if (m > small) ++d.beyond;
    if (m > 0) ++d.differ;
  }
  return d;
}
