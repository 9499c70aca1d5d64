// Text output of the host framework: output streams and the stream formatter.
#pragma once

#include <cstdio>
#include <string>

/// Byte sink.
class ZEMOOutputStream {
public:
    virtual ~ZEMOOutputStream() = default;
    virtual void write(const char* text, std::size_t length) = 0;
    virtual void flush() {}
};

/// Collects everything written into a string.
class ZEMOStringOutputStream : public ZEMOOutputStream {
public:
    void write(const char* text, std::size_t length) override { m_text.append(text, length); }
    const std::string& text() const { return m_text; }
    void clear() { m_text.clear(); }

private:
    std::string m_text;
};

/// Writes to a C stream it does not own.
class ZEMOFileOutputStream : public ZEMOOutputStream {
public:
    explicit ZEMOFileOutputStream(FILE* file) : m_file(file) {}
    void write(const char* text, std::size_t length) override
    {
        if (m_file)
            std::fwrite(text, 1, length, m_file);
    }
    void flush() override
    {
        if (m_file)
            std::fflush(m_file);
    }

private:
    FILE* m_file;
};

/// Formats texts and numbers onto an output stream (none: output is dropped). Lines end with
/// the formatter's own end-of-line object, ZEMOStreamFormatter::endl.
class ZEMOStreamFormatter {
public:
    struct EndLine {};
    static const EndLine endl;

    ZEMOStreamFormatter() = default;
    explicit ZEMOStreamFormatter(ZEMOOutputStream* stream) : m_stream(stream) {}

    /// Writes to `stream` from now on (null: output is dropped).
    void installOutputStream(ZEMOOutputStream* stream = nullptr) { m_stream = stream; }
    ZEMOOutputStream* stream() const { return m_stream; }

    ZEMOStreamFormatter& operator<<(const char* text);
    ZEMOStreamFormatter& operator<<(const std::string& text);
    ZEMOStreamFormatter& operator<<(char c);
    ZEMOStreamFormatter& operator<<(int value);
    ZEMOStreamFormatter& operator<<(long value);
    ZEMOStreamFormatter& operator<<(long long value);
    ZEMOStreamFormatter& operator<<(unsigned value);
    ZEMOStreamFormatter& operator<<(unsigned long value);
    ZEMOStreamFormatter& operator<<(double value);
    ZEMOStreamFormatter& operator<<(const EndLine&);

private:
    void put(const char* text, std::size_t length);
    ZEMOOutputStream* m_stream = nullptr;
};
