#pragma once
// The array type of the pixel stores. Growing it leaves the new elements uninitialised:
// a pixel array is always filled (read from a file or computed) before it is read, and
// zero-filling a 100 MB block first would cost as much as the read itself.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace quorvix {

template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename T>
using PixelVector = std::vector<T, UninitialisedAllocator<T>>;

template <typename T>
bool operator==(const PixelVector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace quorvix
