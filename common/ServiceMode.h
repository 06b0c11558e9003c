#pragma once

// What Param::ServiceMode holds, as command 151 answers and command 150 writes it.
enum ServiceMode : int {
    kInService = 240,
    kOutOfService = 241,
};

// A group reads the mode as 0 or 1. Any other value tells nothing: the valve may still be in service.
constexpr bool TellsWhetherInService(int mode)
{
    return mode == 0 || mode == 1 || mode == kInService || mode == kOutOfService;
}
