// Host message library: informational reports by key.
#pragma once

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    /// Reports an informational text under a key (such as "KRTRANS_GENERAL").
    virtual void ReportInfo2(const char* key, const char* text) = 0;
};

/// Access to the host's message handler; none unless the host installed one.
class KrTransMessageHandler {
public:
    static MessageHandler* GetInstance();
    static void SetInstance(MessageHandler* handler);
};
