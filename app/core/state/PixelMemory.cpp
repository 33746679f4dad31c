// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <sys/mman.h>

#include <new>

#include "PixelVector.h"

namespace quorvix::pixel_memory {

// Under AddressSanitizer the blocks come from operator new, so that reads past their
// end are still caught.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVIX_OWN_MAPPINGS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVIX_OWN_MAPPINGS 0
#endif
#endif
#ifndef QUORVIX_OWN_MAPPINGS
#define QUORVIX_OWN_MAPPINGS 1
#endif

void* mapBlock(std::size_t bytes) noexcept {
#if QUORVIX_OWN_MAPPINGS
    void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(address, bytes, MADV_HUGEPAGE);  // advice only: the block works without it
#endif
    return address;
#else
    return ::operator new(bytes, std::nothrow);
#endif
}

void unmapBlock(void* address, std::size_t bytes) noexcept {
#if QUORVIX_OWN_MAPPINGS
    ::munmap(address, bytes);
#else
    (void)bytes;
    ::operator delete(address);
#endif
}

}  // namespace quorvix::pixel_memory
