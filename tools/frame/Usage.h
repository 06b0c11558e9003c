#pragma once

#include <cstddef>

namespace frame {

// The bytes in use on the heaps, split between the C runtime's own heap and all others.
struct HeapBytes {
    std::size_t runtime = 0;
    std::size_t system = 0;

    std::size_t Total() const { return runtime + system; }
};

HeapBytes MeasureHeaps();

// The threads of this process.
std::size_t Threads();

// The windows of this thread, message-only ones among them.
std::size_t Windows();

// The GDI objects that this process holds.
std::size_t GdiObjects();

// The kernel handles that this process holds.
std::size_t Handles();

} // namespace frame
