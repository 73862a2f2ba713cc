// Fuzz target: bytes as a sound sample, through start-up's path (the RIFF check, then the
// loader), then every byte of the loaded sound read as the mixer would read it.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include <cstddef>
#include <cstdint>

#include "app/data_files.h"
#include "fuzz_library.h"

namespace {

constexpr unsigned maxChannels = 8;  // the library's largest channel configuration, 7.1

// Sums every byte the sample claims, so that a buffer shorter than its length shows up.
unsigned readWholeSample(const ALLEGRO_SAMPLE* sample)
{
    const size_t bytes = static_cast<size_t>(al_get_sample_length(sample)) *
                         al_get_channel_count(al_get_sample_channels(sample)) *
                         al_get_audio_depth_size(al_get_sample_depth(sample));
    const auto* data = static_cast<const unsigned char*>(al_get_sample_data(sample));
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += data[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startLibrary(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DataBytes bytes(data, data + size);
    ALLEGRO_SAMPLE* sample = loadSampleBytes(bytes);
    if (sample == nullptr) return 0;
    if (al_get_sample_frequency(sample) == 0) unusable("a frequency of 0");
    const unsigned channels = al_get_channel_count(al_get_sample_channels(sample));
    if (channels == 0 || channels > maxChannels) unusable("no channel count the mixer knows");
    if (al_get_sample_data(sample) == nullptr && al_get_sample_length(sample) > 0) unusable("no sound data");
    volatile unsigned sum = readWholeSample(sample);
    (void)sum;
    al_destroy_sample(sample);
    return 0;
}
