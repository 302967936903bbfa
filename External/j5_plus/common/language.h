#pragma once

#include <cstdint>

namespace j5_plus::common::language {

// Display language of the PC side. The controller takes it from its client and hands it on
// unchanged (the energy-manager link publishes the number), so the values are a wire form.
enum LANGUAGE_MODE : int32_t {
    LANGUAGE_MODE_NONE = 0,  // not yet known
    LANGUAGE_MODE_JAPANESE = 1,
    LANGUAGE_MODE_ENGLISH = 2,
    LANGUAGE_MODE_CHINESE = 3,  // simplified
    LANGUAGE_MODE_GERMAN = 4,
    LANGUAGE_MODE_RUSSIAN = 5,
};

}  // namespace j5_plus::common::language
