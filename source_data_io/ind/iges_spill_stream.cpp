// A stream over a temporary file that keeps its data in memory while they are small.
#include "iges_spill_stream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__GLIBC__)
#include <sys/types.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Spill;

/// The spill streams open in the process, with their state.
struct OpenStreams {
    std::mutex mutex;
    std::vector<std::pair<FILE*, Spill*>> streams;
};

OpenStreams& openStreams()
{
    static OpenStreams open;
    return open;
}

/// Memory of a stream gone, kept for the next stream of the thread (so that the pages of a
/// large section need not be mapped anew for every write); at most kKeptBytes of it.
constexpr std::size_t kKeptBytes = std::size_t(32) << 20;

struct Bytes {
    char* data = nullptr;
    std::size_t capacity = 0;
};

Bytes& keptBytes()
{
    thread_local struct Kept {
        Bytes bytes;
        ~Kept() { std::free(bytes.data); }
    } kept;
    return kept.bytes;
}

/// The stream's state: the bytes in memory (until they spill) and the position.
struct Spill {
    FILE* file = nullptr;
    std::size_t limit = 0;
    bool spilled = false;
    Bytes bytes;
    /// Bytes written (the end of the stream while it is in memory).
    std::size_t size = 0;
    std::size_t position = 0;

    Spill() { std::swap(bytes, keptBytes()); }
    ~Spill() { release(); }
    Spill(const Spill&) = delete;
    Spill& operator=(const Spill&) = delete;

    /// Gives the memory back: kept for the next stream, or freed when it is large.
    void release()
    {
        Bytes& kept = keptBytes();
        if (bytes.capacity <= kKeptBytes && bytes.capacity > kept.capacity)
            std::swap(bytes, kept);
        std::free(bytes.data);
        bytes = Bytes();
    }

    /// Room for `end` bytes; false when there is no memory for them.
    bool reserve(std::size_t end)
    {
        if (end <= bytes.capacity)
            return true;
        std::size_t capacity = bytes.capacity ? bytes.capacity : std::size_t(64) << 10;
        while (capacity < end)
            capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(bytes.data, capacity));
        if (!grown)
            return false;
        bytes.data = grown;
        bytes.capacity = capacity;
        return true;
    }

    /// Moves the bytes into the file, at the same position; false on a write error.
    bool spill()
    {
        if (size != 0 && std::fwrite(bytes.data, 1, size, file) != size)
            return false;
        if (std::fseek(file, static_cast<long>(position), SEEK_SET) != 0)
            return false;
        spilled = true;
        release();
        return true;
    }
};

ssize_t spillWrite(void* cookie, const char* data, std::size_t size)
{
    Spill& s = *static_cast<Spill*>(cookie);
    const std::size_t end = s.position + size;
    // Beyond the limit, or without memory for more, the file takes the bytes from here on.
    if (!s.spilled && (end > s.limit || !s.reserve(end)) && !s.spill())
        return -1;
    if (s.spilled) {
        const std::size_t put = std::fwrite(data, 1, size, s.file);
        if (put == 0 && size != 0)
            return -1;
        return static_cast<ssize_t>(put);
    }
    // A write past the end fills the gap with zeros.
    if (s.position > s.size)
        std::memset(s.bytes.data + s.size, 0, s.position - s.size);
    std::memcpy(s.bytes.data + s.position, data, size);
    s.position = end;
    if (end > s.size)
        s.size = end;
    return static_cast<ssize_t>(size);
}

ssize_t spillRead(void* cookie, char* data, std::size_t size)
{
    Spill& s = *static_cast<Spill*>(cookie);
    if (s.spilled) {
        const std::size_t got = std::fread(data, 1, size, s.file);
        return got == 0 && std::ferror(s.file) ? -1 : static_cast<ssize_t>(got);
    }
    const std::size_t available = s.position < s.size ? s.size - s.position : 0;
    const std::size_t n = size < available ? size : available;
    if (n != 0)
        std::memcpy(data, s.bytes.data + s.position, n);
    s.position += n;
    return static_cast<ssize_t>(n);
}

int spillSeek(void* cookie, off64_t* offset, int whence)
{
    Spill& s = *static_cast<Spill*>(cookie);
    if (s.spilled) {
        if (fseeko(s.file, static_cast<off_t>(*offset), whence) != 0)
            return -1;
        *offset = static_cast<off64_t>(ftello(s.file));
        return *offset < 0 ? -1 : 0;
    }
    long long base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<long long>(s.position);
    else if (whence == SEEK_END)
        base = static_cast<long long>(s.size);
    else if (whence != SEEK_SET) {
        errno = EINVAL;
        return -1;
    }
    const long long target = base + static_cast<long long>(*offset);
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    // A position past the end reads as the end; a write there fills the gap (spillWrite).
    s.position = static_cast<std::size_t>(target);
    *offset = static_cast<off64_t>(target);
    return 0;
}

int spillClose(void* cookie)
{
    Spill* s = static_cast<Spill*>(cookie);
    {
        OpenStreams& open = openStreams();
        const std::lock_guard<std::mutex> lock(open.mutex);
        auto& streams = open.streams;
        streams.erase(std::remove_if(streams.begin(), streams.end(),
                                     [s](const std::pair<FILE*, Spill*>& e) { return e.second == s; }),
                      streams.end());
    }
    const int closed = std::fclose(s->file);
    delete s;
    return closed == 0 ? 0 : -1;
}

}  // namespace

FILE* iges_openSpillStream(FILE* file, std::size_t limit)
{
    if (!file)
        return nullptr;
    Spill* s = new (std::nothrow) Spill;
    if (!s)
        return nullptr;
    s->file = file;
    s->limit = limit;
    cookie_io_functions_t functions{};
    functions.read = &spillRead;
    functions.write = &spillWrite;
    functions.seek = &spillSeek;
    functions.close = &spillClose;
    FILE* stream = fopencookie(s, "w+", functions);
    if (!stream) {
        delete s;
        return nullptr;
    }
    OpenStreams& open = openStreams();
    const std::lock_guard<std::mutex> lock(open.mutex);
    open.streams.emplace_back(stream, s);
    return stream;
}

bool iges_spillStreamBytes(FILE* stream, const char*& data, std::size_t& size)
{
    Spill* s = nullptr;
    {
        OpenStreams& open = openStreams();
        const std::lock_guard<std::mutex> lock(open.mutex);
        for (const std::pair<FILE*, Spill*>& e : open.streams) {
            if (e.first == stream)
                s = e.second;
        }
    }
    if (!s || std::fflush(stream) != 0 || s->spilled)
        return false;
    data = s->bytes.data;
    size = s->size;
    return true;
}

#else

FILE* iges_openSpillStream(FILE*, std::size_t)
{
    return nullptr;
}

bool iges_spillStreamBytes(FILE*, const char*&, std::size_t&)
{
    return false;
}

#endif
