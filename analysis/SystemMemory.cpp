/*
 * Asks the operating system for its memory figures, falling back on an estimate where the
 * available amount cannot be read.
 */
#include "analysis/SystemMemory.h"

#include <fstream>
#include <string>
#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Analizator {

std::uint64_t PhysicalMemory() {
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    // Windows requires the size to be set beforehand; otherwise the call fails.
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for an unknown value. Both factors are widened first, as long may have 32
    // bits.
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : 0;
#endif
}

std::uint64_t AvailableMemory() {
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) {
        return status.ullAvailPhys;
    }
#elif defined(__linux__)
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") {
            // The figure is in kilobytes: 2048 gives 2097152 bytes.
            return kilobytes * 1024;
        }
    }
#endif
    return PhysicalMemory() / 2;
}

} // namespace Analizator
