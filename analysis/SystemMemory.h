// What the system says of its memory, for judging before a run whether its result can fit.
#pragma once

#include <cstdint>

namespace Analizator {

// The physical memory in bytes; 0 where the system does not say.
std::uint64_t PhysicalMemory();

// The memory in bytes that can be had without pushing other programs out: what the system
// says is available, or half the physical memory where it does not say.
std::uint64_t AvailableMemory();

} // namespace Analizator
