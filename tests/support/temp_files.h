// Temporary files and folders for tests: each is removed when its owner goes
// out of scope, so a test leaves nothing behind.
#pragma once

#include <memory>
#include <string>

namespace kiges_test {

/// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
/// the object is destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder's path (no trailing "/").
    const std::string& path() const { return m_path; }
    /// `path()` + "/" + name; nothing is created.
    std::string file(const std::string& name) const;
    /// Writes `content` in binary to the file `name` in the folder and answers its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string m_path;
};

/// A fresh, uniquely named file (made with mkstemps) in a folder, holding
/// `content`; removed when the object is destroyed. Without a folder the file
/// gets a temporary folder of its own, removed with it.
class TempFile {
public:
    explicit TempFile(const std::string& content = "", const std::string& suffix = ".igs");
    TempFile(const TempDir& dir, const std::string& content, const std::string& suffix = ".igs");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return m_path; }

private:
    void create(const std::string& folder, const std::string& content, const std::string& suffix);
    std::unique_ptr<TempDir> m_own_dir;
    std::string m_path;
};

/// Makes `path` the current folder for the object's lifetime (for code that
/// writes files, such as message logs, into the current folder).
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::string& path);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::string m_previous;
};

/// The whole content of a file read in binary, or "" when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace kiges_test
