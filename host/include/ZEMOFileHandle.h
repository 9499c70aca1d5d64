// The file a document reads or writes: a path, or a stream the caller owns.
#pragma once

#include <cstdio>

#include "ZEMOFilePath.h"

/// A file given to a document either by its path or by an open stream. A handle never owns
/// its stream: whoever opened it closes it. A handle of a path has no stream and a handle of
/// a stream has an empty path.
class ZEMOFileHandle {
public:
    /// No file.
    ZEMOFileHandle() = default;
    /// The file at `path`.
    explicit ZEMOFileHandle(const ZEMOFilePath& path) : m_path(path) {}
    /// The open `stream` (not owned; null gives no file).
    explicit ZEMOFileHandle(FILE* stream) : m_stream(stream) {}

    /// The path; empty for a handle of a stream.
    const ZEMOFilePath& GetFilePath() const { return m_path; }
    /// The stream; null for a handle of a path.
    FILE* GetFilePointer() const { return m_stream; }
    /// Whether the handle names a file: a path that is not empty, or a stream.
    bool IsValid() const { return !m_path.str().empty() || m_stream != nullptr; }
    /// Whether the path is not empty.
    bool HasPath() const { return !m_path.str().empty(); }

private:
    ZEMOFilePath m_path;
    FILE* m_stream = nullptr;
};
