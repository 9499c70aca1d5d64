// Scanning an IGES text in the scanner tests: the text goes into a temporary stream and a
// scanner is made over it.
#pragma once

#include "IGES_System.h"
#include "ZEMOStreamFormatter.h"
#include "iges_file_info.h"
#include "iges_scan.h"

#include <cstdio>
#include <string>

namespace kiges_test {

/// A temporary stream holding `content` and a scanner over it.
class ScannedText {
public:
    explicit ScannedText(const std::string& content) : m_file(std::tmpfile())
    {
        if (m_file) {
            std::fwrite(content.data(), 1, content.size(), m_file);
            std::rewind(m_file);
        }
        m_scan = iges_scanHandle(new iges_scan(m_file));
        iges_setDefaultFileInfo(header);
    }
    ~ScannedText()
    {
        m_scan = iges_scanHandle();
        if (m_file)
            std::fclose(m_file);
    }
    ScannedText(const ScannedText&) = delete;
    ScannedText& operator=(const ScannedText&) = delete;

    iges_scan& scan() { return *m_scan; }
    FILE* file() const { return m_file; }

    /// The whole scan into `info`, `roots` and `header`; answers its answer.
    int checkAndScan() { return m_scan->check_and_scan_file(info, roots, &header); }

    iges_scan_infoHandle info;
    int roots = 0;
    IGES_FILE_INFO header;

private:
    FILE* m_file;
    iges_scanHandle m_scan;
};

/// Collects what is written to the engine's log sink while the object lives.
class SinkCapture {
public:
    SinkCapture() : m_previous(IGES_System::getSink().stream())
    {
        IGES_System::getSink().installOutputStream(&m_text);
    }
    ~SinkCapture() { IGES_System::getSink().installOutputStream(m_previous); }
    SinkCapture(const SinkCapture&) = delete;
    SinkCapture& operator=(const SinkCapture&) = delete;

    const std::string& text() const { return m_text.text(); }

private:
    ZEMOOutputStream* m_previous;
    ZEMOStringOutputStream m_text;
};

} // namespace kiges_test
