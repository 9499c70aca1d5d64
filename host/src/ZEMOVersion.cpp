#include "ZEMOVersion.h"

namespace {
ZEMOVersionEntry*& latestEntry()
{
    static ZEMOVersionEntry* latest = nullptr;
    return latest;
}
} // namespace

ZEMOVersionEntry::ZEMOVersionEntry(int majorNumber, int minorNumber, int patchNumber)
    : m_major(majorNumber), m_minor(minorNumber), m_patch(patchNumber), m_previous(latestEntry())
{
    latestEntry() = this;
}

ZEMOVersionEntry::~ZEMOVersionEntry()
{
    // Entries die in the reverse order of their creation (statics, scopes); one that dies out of
    // order is taken out of the chain.
    ZEMOVersionEntry** link = &latestEntry();
    while (*link && *link != this)
        link = &(*link)->m_previous;
    if (*link)
        *link = m_previous;
}

void ZEMOVersion::api_get_version(int& majorNumber, int& minorNumber, int& patchNumber)
{
    const ZEMOVersionEntry* latest = latestEntry();
    majorNumber = latest ? latest->majorNumber() : 0;
    minorNumber = latest ? latest->minorNumber() : 0;
    patchNumber = latest ? latest->patchNumber() : 0;
}
