#pragma once

#include <cstdint>

// The category by which the views name a data set.
enum class DataSet : std::int32_t {
    Offline = 1,
    Online = 2,
};
