#pragma once

// What Param::ServiceMode holds, as command 151 answers and command 150 writes it.
enum ServiceMode : int {
    kInService = 240,
    kOutOfService = 241,
};
