// Numbered messages, the message manager and the message log file.

#include "trax_mesg.h"

#include "IGES_System.h"
#include "iges_output_watch.h"
#include "trax_mesg_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Text of a default-built traxMesg. GetMesg returns such a message, with severity 2 and id 0, when
// not even entry 852 can be found.
const char kDefaultText[] = "Uninitialized message";

// Each row holds a severity, an id and a printf format. The conversions in a format fix what
// callers must pass to PrintMesg: 830 takes two ints, 826 a long, 820 a C string. Ids must stay
// unique because GetMesg stops at the first match. Row 852 must stay and keep its single %d, since
// GetMesg falls back on it for unknown ids.
const trax_MesgTableRow kMesgTable[] = {
    // Fatal errors, errors and warnings.
    {-1, 800, "TRAXEL failed to initiate properly"},
    {-1, 801, "Binary IGES File, could not be handled."},
    {-1, 802, "Compressed ASCII IGES File, could not be handled."},
    {-1, 803, "No Entities available to Write to IGES File."},
    {0, 820, "Not a valid IGES file: %s"},
    {0, 821, "Unknown Section Identifier %c found on line %d."},
    {0, 822, "File open failed: %s"},
    {0, 823, "Failed to determine End of Line Characeter Length."},
    {0, 824, "Line %d cannot be accessed."},
    {0, 825, "Temporary Data File could not be opened for writing."},
    {0, 826, "File reading failed at %ld bytes."},
    {0, 827, "No entities in Directory Entry section."},
    {0, 829, "No Parameter Delimitor found at PD Section Line: %d"},
    {0, 830, "Entity #%d (DE: %d) is not a Surface. Ignored."},
    {0, 831, "Entity #%d (DE: %d) is not a Curve. Ignored."},
    {0, 832, "Entity #%d (DE: %d) is not supported. Ignored."},
    {0, 834, "Entity #108 (DE: %d) Free unbounded plane surface is not supported. Ignored."},
    {0, 836, "Entity #106(DE: %d) Form %d is not supported."},
    {0, 837, "Entity #402(DE: %d) Form %d is not supported."},
    {0, 838, "Directrix for surface #%d is composite curve, not supported."},
    {1, 850, "Log file failed to open: %s"},
    {1, 851, "Message file failed to open: %s"},
    {1, 852, "Message not found, id: %d"},
    {1, 853, "Incorrect Section Sequence No. at Line no. %d."},
    {1, 855, "No. of lines in actual file and in terminate section do not match, terminate section ignored."},
    {1, 856, "Start Section Not Found."},
    {1, 857, "No Model Scale given in Global Section. Assumed 1.0."},
    {1, 858, "Minimum Resolution Not Specified."},
    {1, 859, "Maximum Coordinate Not Specified."},
    {1, 860, "IGES Specifications Version Not Specified. Assumed 5.2."},
    {1, 861, "Terminate section not found."},
    // Information, file and log lines.
    {2, 854, "Total No. of Unsupported entities: %d"},
    {2, 870, "Reading IGES File: %s"},
    {2, 871, "End of Line character %d bytes long."},
    {2, 872, "Writing IGES File: %s"},
    {2, 873, "\nTotal No. of Root Entities Read  : %d"},
    {2, 874, "File check sucessful: %s"},
    {2, 875, "Log file generated for IGES file %s"},
    {2, 876, "\nTotal No. of Root  Entities   Written: %d\n"},
    {2, 877, "Partial Conversion during IGES Write, %d entities received, %d entities written."},
    {2, 890, "TRAXEL log file is written by TRAXEL Library."},
    {2, 891, "IGES translator library"},
    {2, 892, "------------------------------TRAXEL Read Options---------------------------------"},
    {2, 893, "%-80s"},
    {2, 894, "------------------------IGES File Header Information---------------------------"},
    {2, 895, "%-80s"},
    {2, 896, "------------------------------File Scan Summary---------------------------------"},
    {2, 897, "%80s"},
    {2, 899, "--------------------------------------------------------------------------------"},
    // Summary lines.
    {2, 900, "No. Sheets(144/143)     Written: %d"},
    {2, 901, "No. Manfold Solids(186) Written: %d"},
    {2, 902, "No  Free Curves         Written: %d"},
    {2, 903, "No. Free Points         Written: %d"},
    {2, 904, "Total No. of Entity 144/143  Read: %d"},
    {2, 905, "Total No. of Entity 186      Read: %d"},
    {2, 906, "Total No. of Free Surf       Read: %d"},
    {2, 907, "Total No. of Free Curve      Read: %d"},
    {2, 908, "Total No. of Assemblies      Read: %d"},
    {2, 909, "Total No. of Free Points     Read: %d"},
    {2, 910, "Total No. of Hidden Entities Read: %d"},
    {2, 911, "Total No. of Non Geom        Read: %d"},
    {2, 912, "Total No. of Entity 144/143  Conv: %d"},
    {2, 913, "Total No. of Entity 186      Conv: %d"},
    {2, 914, "Total No. of Free Surf       Conv: %d"},
    {2, 915, "Total No. of Free Curve      Conv: %d"},
    {2, 916, "Total No. of Assemblies      Conv: %d"},
    {2, 917, "Total No. of Free Points     Conv: %d"},
    {2, 918, "Total No. of Hidden          Conv: %d"},
    {2, 919, "Total No. of Non Geom        Conv: %d"},
    {2, 920, "\n----------------------------CONVERSION SUMMARY-------------------------------\n"},
    {2, 921, "\n------------------------------ENTITY SUMMARY---------------------------------"},
    {2, 922, "\n------------------------------HEADER SUMMARY---------------------------------\n"},
    {2, 923, "Trimmed/Bounded Read  : %i       Converted : %i"},
    {2, 924, "Manifold Solids Read  : %i       Converted : %i"},
    {2, 925, "Free Surfaces   Read  : %i       Converted : %i"},
    {2, 926, "Free Curves     Read  : %i       Converted : %i"},
    {2, 927, "Free Points     Read  : %i       Converted : %i"},
    {2, 928, "\nPercentage Conversion : %i"},
    {2, 929, "\n------------------------------LINES SUMMARY-------------------------------\n"},
    {2, 930, "Line Count For Start     Section : %d"},
    {2, 931, "Line Count For Global    Section : %d"},
    {2, 932, "Line Count For Directory Section : %d"},
    {2, 933, "Line Count For Data      Section : %d"},
    {2, 934, "Line Count For Terminate Section : 1"},
};

// Taken from the array itself, so a row added above also enlarges the room reserved for vec_mesg.
constexpr int kMesgTableCount = static_cast<int>(sizeof kMesgTable / sizeof kMesgTable[0]);

// Lets only the first initialisation of the process register a callback and fill the table.
bool g_firstInitialisation = true;

// The message log: the stream (null when none) and, when it was opened by name, that name
// (new[] text; null for an adopted stream).
FILE* g_logStream = nullptr;
// Doubles as the ownership mark: while it is set, g_logStream was opened here by name and has to
// be closed here.
char* g_logName = nullptr;

// Deleting a null pointer does nothing, so this may run when no name is held. Resetting the
// pointer prevents a second delete.
void releaseLogName()
{
    delete[] g_logName;
    g_logName = nullptr;
}

// Closes a log file that was opened by name; an adopted stream is only forgotten.
void dropEarlierLog()
{
    // The name decides, not the stream: without a name the stream belongs to whoever passed it in
    // and stays open. Afterwards both globals are null, the state the two init functions build on.
    if (g_logName) {
        if (g_logStream)
            std::fclose(g_logStream);
        releaseLogName();
    }
    g_logStream = nullptr;
}

// Whether `name` can be written as a file without harming a file of that name: an existing file
// is opened for appending (neither truncated nor removed); a new one is created exclusively and
// removed again. Non-blocking so that a FIFO without a reader is refused instead of waiting.
bool canWriteFile(const char* name)
{
    // With O_EXCL the check for an existing file and the creation are one step, so the unlink
    // below can only follow a creation by this very call.
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(name);
        return true;
    }
    // Only a name that already exists gets the second attempt. A missing folder or a lack of
    // permission is final.
    if (errno != EEXIST)
        return false;
    // Without O_CREAT this open succeeds only on something that is there already; a directory of
    // that name is refused because it cannot be opened for writing.
    fd = ::open(name, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Whether the paths name one existing file (links and relative paths resolved).
bool isSameFile(const std::string& a, const char* b)
{
    // The error_code overload reports trouble without throwing. A log name that does not exist yet
    // is the usual case and answers false.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

// The rows are static data, so the caller must not free them. A null count is accepted.
const trax_MesgTableRow* trax_standardMesgTable(int* count)
{
    if (count)
        *count = kMesgTableCount;
    return kMesgTable;
}

std::string trax_formatMesgV(const char* format, va_list arguments)
{
    if (!format)
        return std::string();
    // vsnprintf uses up the list it is given, so the measuring and the writing pass each work on
    // their own copy.
    va_list measure;
    va_copy(measure, arguments);
    // With no buffer and size 0, vsnprintf writes nothing and returns the length the text would
    // have, without its terminator. "Line %d cannot be accessed." with 42 gives 27, so the buffer
    // below gets 28 characters.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return std::string(format);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    va_list write;
    va_copy(write, arguments);
    std::vsnprintf(&text[0], text.size(), format, write);
    va_end(write);
    // Cuts off the place of the terminating null, which would otherwise count as part of the
    // string and end up inside anything appended to it.
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string trax_formatMesg(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = trax_formatMesgV(format, arguments);
    va_end(arguments);
    return text;
}

// ---------------------------------------------------------------------------------------------
// traxMesg

traxMesg::traxMesg() : severity(2), id(0), flag(1), text(kDefaultText) {}

traxMesg::traxMesg(int severity_, int id_, const Hb_String& text_, int flag_)
    : severity(severity_), id(id_), flag(flag_), text(text_)
{
}

traxMesg::traxMesg(int severity_, int id_, const char* text_, int flag_)
    : severity(severity_), id(id_), flag(flag_), text(text_)
{
}

// ---------------------------------------------------------------------------------------------
// trax_MesgMgr

// The host array moves its elements by copying their bytes, which a text member does not
// survive; the table is therefore given room for all its entries at once and never grows.
ZEMODynamicArray<traxMesg> trax_MesgMgr::vec_mesg(kMesgTableCount);
// The message last printed by id, with its text already formatted. The PrintMesg overload that
// takes a finished message leaves it alone.
traxMesg trax_MesgMgr::last_mesg;
trax_MesgCallback trax_MesgMgr::m_MesgCallback = nullptr;
bool trax_MesgMgr::isInitialized = false;
Hb_String trax_MesgMgr::m_MesgFileName;
FILE* trax_MesgMgr::m_pMesgFile = nullptr;

// All state of the manager is static, so constructing an object merely triggers the one-time
// setup. A callback given to a second manager is ignored.
trax_MesgMgr::trax_MesgMgr(trax_MesgCallback callback)
{
    InitDatMesg(callback);
}

trax_MesgMgr::~trax_MesgMgr()
{
    vec_mesg.Clear();
}

int trax_MesgMgr::InitDatMesg(trax_MesgCallback callback)
{
    // A repeated call also answers 0, so the result does not tell whether its callback was
    // registered. The first callback stays in force, even when it was null.
    if (!g_firstInitialisation)
        return 0;
    g_firstInitialisation = false;
    m_MesgCallback = callback;
    last_mesg = traxMesg();
    // Copies the static rows into the searchable table. The number of additions equals the room
    // reserved for vec_mesg, which is what keeps its elements from being moved.
    for (const trax_MesgTableRow& row : kMesgTable)
        vec_mesg.Add(traxMesg(row.severity, row.id, row.text, 1));
    isInitialized = true;
    return 0;
}

int trax_MesgMgr::InitDatMesg(TRAX_CallbackStr& callbacks)
{
    return InitDatMesg(callbacks.mesgCallback);
}

int trax_MesgMgr::PrintMesg(int id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    // The list goes first in the other overload, which keeps it apart from this variadic one.
    const int answer = PrintMesg(arguments, id);
    va_end(arguments);
    return answer;
}

int trax_MesgMgr::PrintMesg(va_list arguments, int id)
{
    // Printing by id before initialisation is silently skipped with answer 0. Later answers are 1
    // when no callback is registered and otherwise whatever the callback returns.
    if (!isInitialized)
        return 0;
    iges_noteMessagePrinted();
    // Looked up before last_mesg is touched: for an unknown id GetMesg itself prints message 852,
    // and that nested call overwrites last_mesg.
    const traxMesg message = GetMesg(id);
    last_mesg.severity = message.severity;
    last_mesg.id = message.id;
    last_mesg.text = Hb_String(trax_formatMesgV(message.text.c_str(), arguments));
    if (!m_MesgCallback)
        return 1;
    // The callback gets its own copy: a callback that prints again must not change the message
    // it is looking at.
    const traxMesg printed = last_mesg;
    return m_MesgCallback(printed);
}

int trax_MesgMgr::PrintMesg(const traxMesg& message)
{
    // A finished message goes to the callback as it is: no table lookup, no formatting and no
    // check for initialisation.
    iges_noteMessagePrinted();
    if (!m_MesgCallback)
        return 1;
    return m_MesgCallback(message);
}

traxMesg trax_MesgMgr::GetMesg(int id)
{
    // A linear search in table order that returns a copy, with the text still an unfilled format.
    for (const traxMesg& entry : vec_mesg) {
        if (entry == id)
            return entry;
    }
    // Ends the recursion. PrintMesg(852, id) below comes back here with 852, and if that entry
    // were missing the two would call each other without end.
    if (id == 852)
        return traxMesg();
    PrintMesg(852, id);
    for (const traxMesg& entry : vec_mesg) {
        // The text is completed here with the unknown id, for example "Message not found, id:
        // 999". It then holds no percent sign, so the formatting in PrintMesg leaves it unchanged
        // whatever arguments the caller passed.
        if (entry == 852)
            return traxMesg(entry.severity, entry.id, trax_formatMesg(entry.text.c_str(), id), entry.flag);
    }
    return traxMesg();
}

traxMesg trax_MesgMgr::GetLastMesg()
{
    // After a print with an unknown id this is message 852, not the id that was asked for.
    return last_mesg;
}

int trax_MesgMgr::GetLastMesgId()
{
    return last_mesg.id;
}

// ---------------------------------------------------------------------------------------------
// Message log

int trax_mesg_callback(const traxMesg& message)
{
    // Answers 1 when there is no log to write to, the same value PrintMesg gives without a
    // callback; 0 means the message was handled.
    if (!g_logStream)
        return 1;
    const char* text = message.text.c_str();
    switch (message.severity) {
    case -1:
        // The message is passed as an argument and not as the format, so a percent sign in a file
        // name is printed literally.
        std::fprintf(g_logStream, "(FATAL ERROR): %s\n", text);
        break;
    case 0:
        std::fprintf(g_logStream, "(ERROR): %s\n", text);
        break;
    case 1:
        std::fprintf(g_logStream, "(Warning): %s\n", text);
        break;
    case 2:
        std::fprintf(g_logStream, "%s\n", text);
        break;
    // A severity outside -1 to 2 writes nothing, yet the function still answers 0.
    default:
        break;
    }
    // Flushed after each message, so the lines already logged reach the system even if the process
    // dies later.
    std::fflush(g_logStream);
    return 0;
}

void init_trax_mesg_file(const char* name)
{
    // A missing name is reported and leaves the current log running.
    if (!name) {
        IGES_System::getSink() << "No IGES Message file name specified" << ZEMOStreamFormatter::endl;
        return;
    }
    // Copied before the earlier log is dropped: `name` may be that log's own name.
    const std::size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    dropEarlierLog();
    g_logName = copy;
    // Mode "w" empties an existing file, so reopening the current log under its own name starts it
    // afresh.
    g_logStream = std::fopen(g_logName, "w");
    if (!g_logStream) {
        IGES_System::getSink() << g_logName << ": Can't open Traxel Message file" << ZEMOStreamFormatter::endl;
        // The sink line above still needs the name, so it is released last. With the stream null
        // as well, logging is now off; the earlier log is already closed.
        releaseLogName();
    }
}

void init_trax_mesg_file(FILE* stream)
{
    if (!stream) {
        IGES_System::getSink() << "No IGES Message file name specified" << ZEMOStreamFormatter::endl;
        return;
    }
    if (stream == g_logStream && !g_logName)
        return;
    dropEarlierLog();
    // The name stays null here, which marks the stream as adopted: a later init only forgets it,
    // and closing depends on keepAdopted.
    g_logStream = stream;
}

void close_trax_mesg_file(bool keepAdopted)
{
    // A log opened by name is closed whatever keepAdopted says; the flag only matters for an
    // adopted stream. Unlike dropEarlierLog, this function can close an adopted stream too.
    if (g_logName) {
        releaseLogName();
        if (g_logStream)
            std::fclose(g_logStream);
    } else if (g_logStream && !keepAdopted) {
        std::fclose(g_logStream);
    }
    g_logStream = nullptr;
}

const char* getLogFileName()
{
    // This is the log's own buffer, valid until the next init or close and not to be freed by the
    // caller. It is null for an adopted stream.
    return g_logName;
}

// Derives the log name from the last part of the path, so the log lands in the current folder:
// "/data/part.igs" gives "part.log". Answers 1 when that file can be written. The name is new[]
// text the caller must release with delete[], and it is handed over even when the write check
// answers 0.
int make_iges_logfile_name(const char* igesPath, char** logName)
{
    if (!logName)
        return 0;
    *logName = nullptr;
    if (!igesPath)
        return 0;
    const char* slash = std::strrchr(igesPath, '/');
    const char* backslash = std::strrchr(igesPath, '\\');
    // Both kinds of slash count as separators, and the one further right wins.
    const char* separator = slash;
    if (backslash && (!separator || backslash > separator))
        separator = backslash;
    const std::string last(separator ? separator + 1 : igesPath);
    // The last three characters are replaced without looking for a dot. A name shorter than that
    // gets the ending appended, so "ab" becomes "ab.log".
    std::string name = last;
    if (name.size() >= 3)
        name.replace(name.size() - 3, 3, "log");
    else
        name += ".log";
    // A log never replaces the file it reports on (reading "cube.log" from the current folder
    // would otherwise overwrite it): the input's own name with ".log" appended, as often as
    // needed.
    if (isSameFile(name, igesPath)) {
        name = last + ".log";
        // Goes on only while the longer name is again a link to the input; each round adds four
        // characters.
        while (isSameFile(name, igesPath))
            name += ".log";
    }
    // At least the 129 characters callers have always been given; more when the name needs it.
    const std::size_t size = std::max<std::size_t>(129, name.size() + 1);
    char* text = new char[size];
    // The zero fill supplies the terminator, as the copy below leaves it out.
    std::memset(text, 0, size);
    std::memcpy(text, name.c_str(), name.size());
    *logName = text;
    return canWriteFile(text) ? 1 : 0;
}
