// A stream over a temporary file that keeps its data in memory while they are small.
//
// The writer collects sections in temporary files and copies them into the output at the end.
// Through this stream the bytes stay in memory up to a limit; a stream that grows beyond it
// moves them into its file and goes on there. Reading, writing and seeking behave as they do
// on the file itself, whichever place holds the bytes.
#pragma once

#include <cstddef>
#include <cstdio>

/// Bytes that a spill stream keeps in memory before it moves to its file.
constexpr std::size_t kIgesSpillLimit = std::size_t(64) << 20;

/// A read-write stream (positioned at 0) whose bytes stay in memory up to `limit` and then go
/// to `file`, an empty file open for reading and writing that the stream takes over: closing
/// the stream closes it. Null when no such stream can be made on this system (`file` is then
/// left as it was).
FILE* iges_openSpillStream(FILE* file, std::size_t limit = kIgesSpillLimit);

/// When `stream` is a spill stream whose bytes are all in memory, writes out what its buffer
/// holds and answers true with those bytes in `data` and `size` (valid until the stream is
/// used again); false for any other stream, or one that moved to its file.
bool iges_spillStreamBytes(FILE* stream, const char*& data, std::size_t& size);
