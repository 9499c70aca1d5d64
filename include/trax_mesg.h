// Numbered messages of the translator and the message log file.
//
// Every problem or result met while reading or writing is reported as a numbered message
// (ids 800 to 934). The process-wide manager trax_MesgMgr holds the table of messages, each
// with a severity and a printf format; printing a message formats it with its arguments,
// remembers it as the last message and hands it to the one callback that the embedding
// application registered with trax_MesgMgr::InitDatMesg. Until that first initialisation
// every message is dropped.
//
// The ready-made callback trax_mesg_callback writes each message, prefixed by its severity,
// to the message log file opened or adopted with init_trax_mesg_file.
#pragma once

#include "Hb_String.h"
#include "ZEMODynamicArray.h"

#include <cstdarg>
#include <cstdio>

/// One message: severity, number, a flag carried along and the text (the printf format in the
/// table, the formatted text in the last message).
class traxMesg {
public:
    /// Severity 2, id 0, text "Uninitialized message", flag 1.
    traxMesg();
    traxMesg(int severity, int id, const Hb_String& text, int flag = 1);
    traxMesg(int severity, int id, const char* text, int flag = 1);

    /// Messages compare by id only.
    bool operator==(const traxMesg& other) const { return id == other.id; }
    bool operator!=(const traxMesg& other) const { return id != other.id; }
    bool operator==(int otherId) const { return id == otherId; }
    bool operator!=(int otherId) const { return id != otherId; }

    /// -1 fatal error, 0 error, 1 warning, 2 information.
    int severity;
    /// The message number.
    int id;
    /// 1 in every table entry; carried along, not interpreted.
    int flag;
    /// The format (table entry) or the formatted text (printed message).
    Hb_String text;
};

/// The message callback: receives every printed message and answers the value that
/// trax_MesgMgr::PrintMesg answers.
typedef int (*trax_MesgCallback)(const traxMesg& message);

/// The callbacks an embedding application registers with the message manager.
struct TRAX_CallbackStr {
    /// Receives every printed message (may be null).
    trax_MesgCallback mesgCallback = nullptr;
};

/// The process-wide message manager. All state is static; an object only serves to initialise
/// the manager (constructor) or to empty the table (destructor).
class trax_MesgMgr {
public:
    /// Initialises the manager with `callback` (see InitDatMesg).
    explicit trax_MesgMgr(trax_MesgCallback callback);
    /// Destroys the texts of all table entries and empties the table. The manager stays
    /// initialised and the table is not filled again, so afterwards no id has an entry.
    virtual ~trax_MesgMgr();

    trax_MesgMgr(const trax_MesgMgr&) = delete;
    trax_MesgMgr& operator=(const trax_MesgMgr&) = delete;

    /// On the first call in the process: stores `callback` (may be null), resets the last
    /// message, fills the table with the 84 messages and marks the manager initialised. Every
    /// later call changes nothing. Answers 0.
    static int InitDatMesg(trax_MesgCallback callback);
    /// InitDatMesg with the message callback of `callbacks`.
    static int InitDatMesg(TRAX_CallbackStr& callbacks);

    /// Prints message `id` formatted with the printf arguments that follow. Answers 0 and does
    /// nothing before initialisation; otherwise remembers the formatted message as the last
    /// message and answers the callback's answer for it, or 1 without a callback. An id without
    /// a table entry reports message 852 with the id and prints the 852 text in its place.
    /// The formatted text is never cut.
    static int PrintMesg(int id, ...);
    /// The same as PrintMesg(int id, ...) with an argument list.
    static int PrintMesg(va_list arguments, int id);
    /// Hands `message` to the callback as it is and answers its answer (1 without a callback);
    /// works before initialisation too and leaves the last message unchanged.
    static int PrintMesg(const traxMesg& message);

    /// The first table entry with `id`. For an id without entry other than 852: message 852 is
    /// printed with the id and the answer is message 852 with its text formatted with the id.
    /// When 852 itself has no entry the answer is the default message (severity 2, id 0,
    /// "Uninitialized message").
    static traxMesg GetMesg(int id);
    /// A copy of the last printed message.
    static traxMesg GetLastMesg();
    /// The id of the last printed message.
    static int GetLastMesgId();

private:
    static ZEMODynamicArray<traxMesg> vec_mesg;
    static traxMesg last_mesg;
    static trax_MesgCallback m_MesgCallback;
    static bool isInitialized;
    // Kept for the embedding application's use; the library itself never reads them.
    static Hb_String m_MesgFileName;
    static FILE* m_pMesgFile;
};

/// The ready-made message callback. Answers 1 and writes nothing when no log stream is open.
/// Otherwise writes the text as "(FATAL ERROR): %s\n" for severity -1, "(ERROR): %s\n" for 0,
/// "(Warning): %s\n" for 1 and "%s\n" for 2 (nothing for any other severity), flushes the
/// stream and answers 0.
int trax_mesg_callback(const traxMesg& message);

/// Opens the message log file `name` for writing (text mode) and keeps a copy of the name.
/// A log file opened earlier by name is closed first; an adopted stream is only forgotten.
/// A null name writes "No IGES Message file name specified" to the engine's log sink; a file
/// that cannot be opened writes the name followed by ": Can't open Traxel Message file" and
/// leaves no log open.
void init_trax_mesg_file(const char* name);
/// Adopts the open stream `stream` as the message log stream (a log file opened earlier by
/// name is closed first). A null stream writes "No IGES Message file name specified" to the
/// engine's log sink and changes nothing.
void init_trax_mesg_file(FILE* stream);
/// Ends the message log: a file opened by name is closed and its name released; an adopted
/// stream is closed unless `keepAdopted` is true. The log stream is forgotten in every case.
void close_trax_mesg_file(bool keepAdopted);
/// The name of the log file opened by name, null when the log stream was adopted or none is
/// open.
const char* getLogFileName();

/// Derives the default message log file name from an IGES file path: the part after the last
/// "/" or "\" (the whole path when it has neither) with its last three characters replaced by
/// "log" (part.igs gives part.log, model.iges gives model.ilog); a last component shorter than
/// three characters gets ".log" appended instead. The name has no folder: it names a file in
/// the current directory.
///
/// `*logName` receives a new text allocated with new[] (room for at least 129 characters, more
/// when the name needs it); the caller releases it with delete[]. On a null `igesPath`
/// `*logName` becomes null and the answer is 0.
///
/// Answers 1 when a file of that name can be written: an existing file is opened for appending
/// (never truncated, never removed); otherwise the file is created exclusively and removed
/// again. Answers 0 when the name cannot be written.
int make_iges_logfile_name(const char* igesPath, char** logName);
