#include "Autotile.hpp"

#include <algorithm>

namespace assets {

const std::vector<int>& blobMasks() {
    static const std::vector<int> masks = [] {
        std::vector<int> v;
        for (int m = 0; m < 256; ++m)
            if (canonicalMask(m) == m)
                v.push_back(m);
        return v;
    }();
    return masks;
}

int blobIndex(int mask) {
    const auto& v = blobMasks();
    return static_cast<int>(std::lower_bound(v.begin(), v.end(), canonicalMask(mask)) - v.begin());
}

} // namespace assets
