// Shared by the libFuzzer targets: arbitrary bytes as an open stream.
#pragma once

#include "trax_mesg.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace kiges_fuzz {

inline int discardMessage(const traxMesg&)
{
    return 0;
}

// A stream holding `data`, positioned at its start; null when none could be made.
inline FILE* streamOf(const std::uint8_t* data, std::size_t size)
{
    FILE* file = nullptr;
    const int fd = memfd_create("kiges_fuzz", MFD_CLOEXEC);
    if (fd >= 0) {
        file = fdopen(fd, "w+b");
        if (!file)
            close(fd);
    }
    if (!file)
        file = std::tmpfile();
    if (!file)
        return nullptr;
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return nullptr;
    }
    std::rewind(file);
    return file;
}

} // namespace kiges_fuzz
