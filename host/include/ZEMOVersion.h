// Version services of the host framework: the version a component registers and the version
// query that components print in their banners.
#pragma once

/// A version registered with the host for the life of the object: a component creates one at
/// load and destroys it at unload. The latest living entry is the version the query answers.
class ZEMOVersionEntry {
public:
    ZEMOVersionEntry(int majorNumber, int minorNumber, int patchNumber);
    ~ZEMOVersionEntry();
    ZEMOVersionEntry(const ZEMOVersionEntry&) = delete;
    ZEMOVersionEntry& operator=(const ZEMOVersionEntry&) = delete;

    int majorNumber() const { return m_major; }
    int minorNumber() const { return m_minor; }
    int patchNumber() const { return m_patch; }

private:
    int m_major;
    int m_minor;
    int m_patch;
    ZEMOVersionEntry* m_previous;
};

/// The host's version query.
class ZEMOVersion {
public:
    ZEMOVersion() = delete;
    /// Fills the three numbers of the latest living version entry; 0, 0, 0 when none lives.
    static void api_get_version(int& majorNumber, int& minorNumber, int& patchNumber);
};
