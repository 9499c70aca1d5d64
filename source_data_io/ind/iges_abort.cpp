// Client abort test, shared translator state and the translator's own exception.

#include "iges_abort.h"

#include "IGES_System.h"
#include "MessageHandler.h"
#include "iges_abort_testing.h"
#include "iges_output_watch.h"
#include "trax_mesg_table.h"

namespace {

int (*g_abortCallback)() = nullptr;
bool g_aborted = false;

const char kUninitializedText[] = "Uninitialized message";

} // namespace

// ---------------------------------------------------------------------------------------------
// Client abort

void iges_set_callback_function(int (*callback)())
{
    // Replacing the callback leaves g_aborted as it is, so an abort already recorded still holds.
    g_abortCallback = callback;
}

int (*iges_get_callback_function())()
{
    return g_abortCallback;
}

bool iges_isAborted()
{
    // An abort is sticky: once g_aborted is set, the client is not asked again. With no callback
    // the flag alone decides.
    if (g_aborted || !g_abortCallback)
        return g_aborted;
    if (g_abortCallback() != 0)
        g_aborted = true;
    return g_aborted;
}

void iges_testing_resetAbort()
{
    g_abortCallback = nullptr;
    g_aborted = false;
}

// ---------------------------------------------------------------------------------------------
// kiges_Mesg_Mngr

namespace {

// The host array moves its elements by copying their bytes, which a text member does not
// survive; a table that is full is therefore grown by copying it into a larger one.
int tableRoom(int count)
{
    // A count of 0 gives 10, and a count of 10 gives 20.
    return count < 10 ? 10 : 2 * count;
}

} // namespace

kiges_Mesg_Mngr::kiges_Mesg_Mngr(trax_MesgCallback callback, bool standardTable)
    : m_MesgCallback(callback), m_MesgTable(10), m_MesgRoom(10)
{
    if (!standardTable)
        return;
    int count = 0;
    const trax_MesgTableRow* rows = trax_standardMesgTable(&count);
    ZEMODynamicArray<traxMesg> table(count);
    for (int i = 0; i < count; ++i)
        table.Add(traxMesg(rows[i].severity, rows[i].id, rows[i].text, 1));
    // Room equals the row count here, so the first addMesg afterwards already grows the table.
    m_MesgTable.swap(table);
    m_MesgRoom = count;
}

kiges_Mesg_Mngr::~kiges_Mesg_Mngr() = default;

void kiges_Mesg_Mngr::addMesg(const traxMesg& record)
{
    // m_MesgRoom must match the capacity the table was built with. Growing before Add keeps the
    // host array from moving its elements itself.
    if (m_MesgTable.Count() >= m_MesgRoom) {
        const int room = tableRoom(m_MesgTable.Count());
        ZEMODynamicArray<traxMesg> larger(room);
        for (const traxMesg& entry : m_MesgTable)
            larger.Add(entry);
        m_MesgTable.swap(larger);
        m_MesgRoom = room;
    }
    m_MesgTable.Add(record);
}

// Searches linearly, so the earliest record wins among duplicate ids. An unknown id is reported
// through message 852, and the caller gets a record whose id is 852, not the one asked for.
traxMesg kiges_Mesg_Mngr::findMesg(int id)
{
    for (const traxMesg& entry : m_MesgTable) {
        if (entry == id)
            return entry;
    }
    // Ends the recursion when the table has no 852 either: postMesg and findMesg below both look
    // up 852 and would otherwise never return.
    if (id == 852)
        return traxMesg(2, 852, kUninitializedText, 1);
    postMesg(852, id);
    traxMesg notFound = findMesg(852);
    notFound.text = Hb_String(trax_formatMesg(notFound.text.c_str(), id));
    return notFound;
}

int kiges_Mesg_Mngr::postMesgV(va_list arguments, int id)
{
    iges_noteMessagePrinted();
    traxMesg record = findMesg(id);
    record.text = Hb_String(trax_formatMesgV(record.text.c_str(), arguments));
    // Stored before the callback test, so getLastMesg also works for a manager without a callback,
    // where the answer is 1.
    m_LastMesg = record;
    if (!m_MesgCallback)
        return 1;
    if (MessageHandler* handler = KrTransMessageHandler::GetInstance())
        handler->ReportInfo2("KRTRANS_GENERAL", record.text.c_str());
    return m_MesgCallback(record);
}

int kiges_Mesg_Mngr::postMesg(int id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    const int answer = postMesgV(arguments, id);
    va_end(arguments);
    return answer;
}

traxMesg kiges_Mesg_Mngr::getLastMesg() const
{
    return m_LastMesg;
}

// ---------------------------------------------------------------------------------------------
// kiges_Shared and kiges_Exception

bool (*kiges_Shared::m_AbortCallback)() = nullptr;
kiges_ProgressEnm kiges_Shared::m_ProgressStatus = kiges_ProgressIdle;
kiges_Mesg_Mngr* kiges_Shared::m_pMesgMngr = nullptr;

// Never returns true: an abort leaves as a kiges_Exception, so callers must be ready to unwind.
// This callback is separate from the one iges_isAborted asks.
bool kiges_Shared::IsAborted()
{
    if (m_AbortCallback && m_AbortCallback())
        throw kiges_Exception(-1, 0);
    return false;
}

// A nonzero flag_ means that format arguments follow. The message is posted first and its
// formatted record read back through getLastMesg; without a manager the defaults stay, with id 0
// whatever id_ was.
kiges_Exception::kiges_Exception(int id_, int flag_, ...) : severity(2), id(0), flag(2), text("Default Message")
{
    if (kiges_Mesg_Mngr* manager = kiges_Shared::m_pMesgMngr) {
        if (flag_ != 0) {
            va_list arguments;
            va_start(arguments, flag_);
            manager->postMesgV(arguments, id_);
            va_end(arguments);
        } else {
            manager->postMesg(id_);
        }
        const traxMesg last = manager->getLastMesg();
        severity = last.severity;
        id = last.id;
        flag = last.flag;
        text = last.text;
    }
    IGES_System::getSink() << text.c_str() << ZEMOStreamFormatter::endl;
}
