// Events and the event bus of the host framework.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ZEMIResult.h"
#include "ZEMOStreamFormatter.h"

/// Base of every event sent on the bus. An event lives on its sender's stack while it is sent.
class ZEMOEvent {
public:
    virtual ~ZEMOEvent() = default;
    /// Kind of the event, for listeners.
    virtual const char* GetKind() const = 0;
    /// Writes a readable description of the event onto `stream` (nothing for none).
    virtual void GetFormattedDescription(ZEMOOutputStream* stream) const { (void)stream; }
};

/// Event that reports the start or the end of a task, with a result code.
class ZEMOTaskEvent : public ZEMOEvent {
public:
    explicit ZEMOTaskEvent(ZEMIResult result = ZEMIResult(0)) : m_result(result) {}
    ZEMIResult GetResult() const { return m_result; }

private:
    ZEMIResult m_result;
};

class ZEMOStartTaskEvent : public ZEMOTaskEvent {
public:
    using ZEMOTaskEvent::ZEMOTaskEvent;
};

class ZEMOEndTaskEvent : public ZEMOTaskEvent {
public:
    using ZEMOTaskEvent::ZEMOTaskEvent;
};

/// Start of reading a file's header; carries the file name (may be empty).
class ZEMOStartReadFileTaskEvent : public ZEMOStartTaskEvent {
public:
    explicit ZEMOStartReadFileTaskEvent(const char* fileName = nullptr) : m_fileName(fileName ? fileName : "") {}
    const char* GetKind() const override { return "StartReadFile"; }
    const std::string& GetFileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

class ZEMOEndReadFileTaskEvent : public ZEMOEndTaskEvent {
public:
    using ZEMOEndTaskEvent::ZEMOEndTaskEvent;
    const char* GetKind() const override { return "EndReadFile"; }
};

class ZEMOStartReadEntitiesTaskEvent : public ZEMOStartTaskEvent {
public:
    const char* GetKind() const override { return "StartReadEntities"; }
};

class ZEMOEndReadEntitiesTaskEvent : public ZEMOEndTaskEvent {
public:
    using ZEMOEndTaskEvent::ZEMOEndTaskEvent;
    const char* GetKind() const override { return "EndReadEntities"; }
};

/// The process-wide event bus. Listeners see every event while it is sent.
class ZEMOEventBus {
public:
    using Listener = std::function<void(const ZEMOEvent&)>;

    static ZEMOEventBus& GetEventBus();

    /// Hands the event to every listener, in the order they subscribed.
    void Send(const ZEMOEvent& event);
    /// Adds a listener; answers a token for Unsubscribe.
    int Subscribe(Listener listener);
    void Unsubscribe(int token);

private:
    struct Entry {
        int token;
        Listener listener;
    };
    std::vector<Entry> m_listeners;
    int m_nextToken = 1;
};
