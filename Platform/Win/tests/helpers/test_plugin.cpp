// A library for the loading tests, with one function under a plain C name.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t J5TestPluginAnswer()
{
    return 42;
}
