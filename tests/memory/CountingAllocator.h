#pragma once
// This test binary replaces the global operator new and delete to keep count of the
// bytes that are live, and of the most that were live at once since a window opened.

#include <cstddef>

namespace talo_test {

// Measures how far the live heap rises above its level at construction.
class AllocationWindow {
public:
    AllocationWindow();
    AllocationWindow(const AllocationWindow&) = delete;
    AllocationWindow& operator=(const AllocationWindow&) = delete;

    // The greatest number of bytes live at once, beyond those live at construction.
    std::size_t PeakBytes() const;

private:
    std::size_t m_base;
};

}  // namespace talo_test
