#pragma once

#include <cstddef>
#include <cstdint>

// What libFuzzer calls, declared once for the definitions in each fuzzer.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
