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

/// Start of a conversion between two documents.
class ZEMOStartConversionTaskEvent : public ZEMOStartTaskEvent {
public:
    const char* GetKind() const override { return "StartConversion"; }
};

/// End of a conversion, with what was converted.
class ZEMOEndConversionTaskEvent : public ZEMOEndTaskEvent {
public:
    /// Numbers of the objects a conversion produced.
    struct ZEMOConvertedEntitiesInfo {
        int parts = 0;      ///< part documents made (the translator leaves it as constructed)
        int assemblies = 0; ///< assemblies
        int solids = 0;     ///< solid bodies
        int faces = 0;      ///< sheet faces
        int curves = 0;     ///< curves
        int points = 0;     ///< points
    };

    ZEMOEndConversionTaskEvent(const ZEMOConvertedEntitiesInfo& info, ZEMIResult result)
        : ZEMOEndTaskEvent(result), m_info(info)
    {
    }
    const char* GetKind() const override { return "EndConversion"; }
    const ZEMOConvertedEntitiesInfo& GetConvertedEntitiesInfo() const { return m_info; }
    /// One line: "Converted: P parts, A assemblies, S solids, F faces, C curves, N points".
    void GetFormattedDescription(ZEMOOutputStream* stream) const override;

private:
    ZEMOConvertedEntitiesInfo m_info;
};

/// Start of one stage of a conversion (such as the edges of a body). The sender keeps the
/// event, marks it finished when the stage is done and sends it again.
class ZEMOStartConversionStageEvent : public ZEMOEvent {
public:
    /// `stage` names the stage, `count` is the number of items it handles, `weight` its share
    /// of the whole conversion and `first` whether it opens a new conversion.
    ZEMOStartConversionStageEvent(const char* stage, int count, double weight, bool first)
        : m_stage(stage ? stage : ""), m_count(count), m_weight(weight), m_first(first)
    {
    }
    const char* GetKind() const override { return "StartConversionStage"; }
    const std::string& GetStage() const { return m_stage; }
    int GetCount() const { return m_count; }
    double GetWeight() const { return m_weight; }
    bool IsFirst() const { return m_first; }
    bool IsFinished() const { return m_finished; }
    void SetFinished(bool finished = true) { m_finished = finished; }
    /// Sends the event on the bus as it stands.
    void Fire() const;

private:
    std::string m_stage;
    int m_count;
    double m_weight;
    bool m_first;
    bool m_finished = false;
};

/// Start of the translation of one entity of a stage.
class ZEMOStartTranslateEntityEvent : public ZEMOEvent {
public:
    ZEMOStartTranslateEntityEvent(const char* entityKind, const char* repType, int index)
        : m_entityKind(entityKind ? entityKind : ""), m_repType(repType ? repType : ""), m_index(index)
    {
    }
    const char* GetKind() const override { return "StartTranslateEntity"; }
    const std::string& GetEntityKind() const { return m_entityKind; }
    const std::string& GetRepType() const { return m_repType; }
    int GetIndex() const { return m_index; }
    static void Fire(const char* entityKind, const char* repType, int index);

private:
    std::string m_entityKind;
    std::string m_repType;
    int m_index;
};

/// A warning of a translator for the host's user.
class ZEMOWarningEvent : public ZEMOEvent {
public:
    explicit ZEMOWarningEvent(const char* text) : m_text(text ? text : "") {}
    const char* GetKind() const override { return "Warning"; }
    const std::string& GetText() const { return m_text; }
    /// The warning text.
    void GetFormattedDescription(ZEMOOutputStream* stream) const override;
    static void Fire(const char* text);

private:
    std::string m_text;
};

/// A progress status of a translator (the values are the host's).
class ZEMOProgressStatusEvent : public ZEMOEvent {
public:
    ZEMOProgressStatusEvent(int status, bool flag) : m_status(status), m_flag(flag) {}
    const char* GetKind() const override { return "ProgressStatus"; }
    int GetStatus() const { return m_status; }
    bool GetFlag() const { return m_flag; }
    static void Fire(int status, bool flag);

private:
    int m_status;
    bool m_flag;
};

/// Summary of the objects a read or a write produced: their number, a value of the host, the
/// objects themselves when the sender gives them (copied from the sender's array), and
/// whether the summary is of a read.
class ZEMOConversionSummaryEvent : public ZEMOEvent {
public:
    ZEMOConversionSummaryEvent(int count, int value, void* const* objects, bool reading);
    const char* GetKind() const override { return "ConversionSummary"; }
    int GetCount() const { return m_count; }
    int GetValue() const { return m_value; }
    /// The objects given, empty when the sender gave none.
    const std::vector<void*>& GetObjects() const { return m_objects; }
    bool IsReading() const { return m_reading; }
    static void Fire(int count, int value, void* const* objects, bool reading);

private:
    int m_count;
    int m_value;
    std::vector<void*> m_objects;
    bool m_reading;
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
