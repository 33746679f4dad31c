// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The array type of the pixel stores and display buffers. Growing it leaves the new
// elements uninitialised: a pixel array is always filled (read from a file or computed)
// before it is read, and zero-filling a 100 MB block first would cost as much as the
// read itself. Large blocks get their own mapping with huge pages advised, so that the
// first touch of a fresh block costs one fault per 2 MB instead of one per 4 KB.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace quorvix {

namespace pixel_memory {
// Blocks at least this large are mapped on their own; smaller ones use operator new.
constexpr std::size_t kOwnMappingBytes = std::size_t{8} << 20;
// Returns nullptr when the system refuses the mapping.
void* mapBlock(std::size_t bytes) noexcept;
void unmapBlock(void* address, std::size_t bytes) noexcept;
}  // namespace pixel_memory

template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < pixel_memory::kOwnMappingBytes) return std::allocator<T>::allocate(n);
        void* address = pixel_memory::mapBlock(bytes);
        if (address == nullptr) throw std::bad_alloc();
        return static_cast<T*>(address);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < pixel_memory::kOwnMappingBytes) {
            std::allocator<T>::deallocate(p, n);
            return;
        }
        pixel_memory::unmapBlock(p, bytes);
    }

    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename T, typename U>
bool operator==(const UninitialisedAllocator<T>&, const UninitialisedAllocator<U>&) noexcept {
    return true;
}

template <typename T>
using PixelVector = std::vector<T, UninitialisedAllocator<T>>;

// Sizes an array whose old values do not matter (it is about to be filled): growing
// past its capacity lets go of the old block first, so that its contents are not
// copied and the two blocks are never held at once.
template <typename T>
void resizeForOverwrite(PixelVector<T>& pixels, std::size_t count) {
    if (count > pixels.capacity()) PixelVector<T>().swap(pixels);
    pixels.resize(count);
}

template <typename T>
bool operator==(const PixelVector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace quorvix
