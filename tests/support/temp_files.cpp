/*
 * Builds and cleans up the on-disk state that tests need, using constructors that acquire and
 * destructors that release. Folders and files get their unique names from mkdtemp and mkstemps, so
 * test programs running side by side do not collide. Setup failures throw std::runtime_error,
 * while cleanup ignores errors because it runs in destructors. An object that switches the current
 * folder into a temporary one should be declared after it, so that it switches back before the
 * folder is removed.
 */
#include "temp_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace kiges_test {

namespace {

std::string temp_root() {
    const char* env = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, since otherwise the templates would start at the file
    // system root.
    std::string root = (env && *env) ? env : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

TempDir::TempDir() {
    std::string templ = temp_root() + "/kiges-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the template.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) fail("cannot create temporary folder", templ);
    m_path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name) const { return m_path + "/" + name; }

std::string TempDir::write(const std::string& name, const std::string& content) const {
    std::string path = file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) fail("cannot create", path);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) fail("cannot write", path);
    return path;
}

TempFile::TempFile(const std::string& content, const std::string& suffix)
    : m_own_dir(std::make_unique<TempDir>()) {
    // The destructor unlinks the file before the members are destroyed, so the private folder goes
    // last.
    create(m_own_dir->path(), content, suffix);
}

TempFile::TempFile(const TempDir& dir, const std::string& content, const std::string& suffix) {
    create(dir.path(), content, suffix);
}

void TempFile::create(const std::string& folder, const std::string& content,
                      const std::string& suffix) {
    std::string templ = folder + "/fixture-XXXXXX" + suffix;
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // The suffix length tells mkstemps where the X characters end: 4 for ".igs".
    int fd = mkstemps(buf.data(), static_cast<int>(suffix.size()));
    if (fd < 0) fail("cannot create temporary file", templ);
    m_path = buf.data();
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // write may accept fewer bytes than asked, so the loop advances by n until nothing is
        // left.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            fail("cannot write", m_path);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

TempFile::~TempFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& path) {
    std::error_code ec;
    // The old folder is stored before the change; a constructor that throws runs no destructor, so
    // nothing is switched back then.
    m_previous = std::filesystem::current_path(ec).string();
    if (ec) throw std::runtime_error("cannot read the current folder: " + ec.message());
    std::filesystem::current_path(path, ec);
    if (ec) throw std::runtime_error("cannot change to " + path + ": " + ec.message());
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace kiges_test
