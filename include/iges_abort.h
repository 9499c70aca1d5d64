// Client abort test, shared translator state and the translator's own exception.
//
// A client of the plain function interface stops a long read by registering an abort callback
// with iges_set_callback_function; the scanner, the read driver and several entity readers
// poll iges_isAborted. Once the callback has answered non-zero the abort stays set for the rest
// of the process.
//
// kiges_Shared lets a host install its own abort test and message manager; its abort test
// raises kiges_Exception, which carries a numbered message posted through that manager.
#pragma once

#include "Hb_String.h"
#include "ZEMODynamicArray.h"
#include "trax_mesg.h"

#include <cstdarg>

/// Registers the client abort callback (null removes it). Registering a callback does not clear
/// an abort already seen.
void iges_set_callback_function(int (*callback)());
/// The registered client abort callback, null when none.
int (*iges_get_callback_function())();
/// The client abort test. Without a callback it answers whether an abort was seen. Otherwise it
/// calls the callback; a non-zero answer sets the abort flag. Once set, the flag stays set for
/// the life of the process and every later test answers true without calling the callback.
bool iges_isAborted();

/// A message manager that a host installs through kiges_Shared::m_pMesgMngr. It owns a table of
/// message records (severity, id, flag, printf format), remembers the last message posted and
/// hands each posted message to its callback.
class kiges_Mesg_Mngr {
public:
    /// A manager with `callback` (may be null). With `standardTable` the table starts with the
    /// translator's numbered messages 800 to 934; otherwise it starts empty.
    explicit kiges_Mesg_Mngr(trax_MesgCallback callback = nullptr, bool standardTable = true);
    virtual ~kiges_Mesg_Mngr();

    kiges_Mesg_Mngr(const kiges_Mesg_Mngr&) = delete;
    kiges_Mesg_Mngr& operator=(const kiges_Mesg_Mngr&) = delete;

    /// Appends a record to the table. findMesg answers the first record of an id, so a record
    /// whose id is already in the table is never found.
    void addMesg(const traxMesg& record);

    /// The first record with `id`. When none has it and `id` is not 852: message 852 is posted
    /// with the id and the answer is the 852 record with its text formatted with the id. When
    /// none has it and `id` is 852: severity 2, id 852, "Uninitialized message".
    traxMesg findMesg(int id);
    /// Formats the record of `id` with `arguments` and makes it the last message. With a
    /// callback: reports the text to the host's message handler (key "KRTRANS_GENERAL") when the
    /// handler exists and answers the callback's answer. Without a callback answers 1.
    /// The formatted text is never cut.
    int postMesgV(va_list arguments, int id);
    /// The variadic form of postMesgV.
    int postMesg(int id, ...);
    /// A copy of the last message posted.
    traxMesg getLastMesg() const;

private:
    trax_MesgCallback m_MesgCallback;
    traxMesg m_LastMesg;
    ZEMODynamicArray<traxMesg> m_MesgTable;
    // Number of records the table has room for before it must be copied into a larger one.
    int m_MesgRoom;
};

/// Progress status a host may keep in kiges_Shared; the library does not use it.
enum kiges_ProgressEnm {
    kiges_ProgressIdle = 0,
    kiges_ProgressReading,
    kiges_ProgressWriting
};

/// Shared translator state a host installs; static members only. The library sets none of
/// them and neither allocates nor releases the manager.
class kiges_Shared {
public:
    /// The host's abort test; null at load.
    static bool (*m_AbortCallback)();
    /// A progress status for the host; kiges_ProgressIdle at load.
    static kiges_ProgressEnm m_ProgressStatus;
    /// The manager kiges_Exception posts its message through; null at load.
    static kiges_Mesg_Mngr* m_pMesgMngr;

    /// Throws kiges_Exception built with message id -1 when m_AbortCallback is set and answers
    /// true; answers false otherwise. Exported for the host; the library does not call it.
    static bool IsAborted();

private:
    kiges_Shared();
};

/// The translator's own exception: one message record (severity, id, flag, text).
class kiges_Exception {
public:
    /// Builds the exception from message `id`: the message is posted through
    /// kiges_Shared::m_pMesgMngr, with the printf arguments that follow `flag` when `flag` is
    /// not 0 and without arguments otherwise, and the manager's last message is copied into
    /// the exception. The text is written to the engine's log sink. Without an installed
    /// manager nothing is posted and the record keeps severity 2, id 0, flag 2,
    /// "Default Message".
    kiges_Exception(int id, int flag, ...);

    int severity;
    int id;
    int flag;
    Hb_String text;
};
