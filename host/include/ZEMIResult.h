// Result code of framework operations: 0 success, other codes as the operations give them.
#pragma once

class ZEMIResult {
public:
    ZEMIResult(int code = 0) : m_code(code) {} // NOLINT: implicit by design
    int code() const { return m_code; }
    operator int() const { return m_code; }
    bool succeeded() const { return m_code == 0; }

private:
    int m_code;
};
