// kiges: the command-line driver of the IGES translator library.
//
// Each command is one row of the command table: its name, its usage line, a summary, the
// options it takes and the function that runs it. The command line is parsed once into an
// Invocation (options anywhere before "--", the rest positional); a command answers the
// process exit status:
//
//   0  done
//   1  failed: an input missing, unreadable or refused, an output refused or not written,
//      nothing to write
//   2  usage error
//   3  done, but the translation met errors (counted and listed on screen, in the log too):
//      what could be read was listed or written
#include "driver_messages.h"
#include "driver_options.h"

#include "IGES_Loader.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMOEvent.h"
#include "ZEMOFilePath.h"
#include "ZEMOVersion.h"
#include "iges_abort.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_entity.h"
#include "iges_entity_attribs.h"
#include "iges_file_info.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_scan_info.h"
#include "iges_writer.h"
#include "body_walk.h"
#include "host_convert.h"
#include "bodies_report.h"
#include "face_walk.h"
#include "kiges_geom.h"
#include "trax_mesg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#ifndef KIGES_VERSION
#define KIGES_VERSION "unknown"
#endif

using namespace kiges_driver;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitErrors = 3;

// Options a command takes.
enum : unsigned {
    kTakesLog = 1u << 0,       // --log PATH, --no-log
    kTakesSettings = 1u << 1,  // --set NAME=VALUE, --options FILE
    kTakesOutDir = 1u << 2,    // -o DIR
    kTakesStopAfter = 1u << 3, // --stop-after N
    kTakesEvents = 1u << 4,    // --events
    kTakesEnvelope = 1u << 5,  // --envelope
    kTakesSolids = 1u << 6,    // --solids solid|faces|wires
};

/// The parsed command line.
struct Invocation {
    std::vector<std::string> args; ///< positional arguments after the command name
    std::string log;               ///< --log PATH
    bool noLog = false;            ///< --no-log
    std::vector<std::pair<std::string, std::string>> settings; ///< --set, in order
    std::vector<std::string> optionFiles;                      ///< --options, in order
    std::string outDir;                                        ///< -o DIR
    long stopAfter = -1;                                       ///< --stop-after N
    bool events = false;                                       ///< --events
    bool envelope = false;                                     ///< --envelope
    std::string solids = "solid";                              ///< --solids MODE
    unsigned given = 0;                                        ///< the options given
    /// Option names given by --set (the copy derives no value for them).
    std::set<std::string> setNames;
};

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    unsigned options;
    int (*run)(const Invocation&);
};

int run_scan(const Invocation& inv);
int run_read(const Invocation& inv);
int run_copy(const Invocation& inv);
int run_dump(const Invocation& inv);
int run_options(const Invocation& inv);
int run_geom(const Invocation& inv);
int run_faces(const Invocation& inv);
int run_bodies(const Invocation& inv);
int run_convert(const Invocation& inv);

const Command kCommands[] = {
    {"scan", "kiges scan [--stop-after N] [--events] FILE",
     "check and scan an IGES file: header, section line counts, delimiters, line ending\n"
     "      and the number of entities of each type; --stop-after N stops the scan through\n"
     "      the abort callback once N directory entries are read; --events also prints each\n"
     "      task event the host receives, with its description",
     kTakesLog | kTakesStopAfter | kTakesEvents, run_scan},
    {"read", "kiges read FILE",
     "read an IGES file into its root entities and list them by type with their directory-\n"
     "      entry numbers (an invalid entity marked *), with the totals, what the read left\n"
     "      out and why, and the messages it met",
     kTakesLog | kTakesSettings, run_read},
    {"copy", "kiges copy IN OUT",
     "read everything the library can read from the IGES file IN (free points, hidden\n"
     "      entities, groups and subfigures included) and write it to the IGES file OUT,\n"
     "      keeping IN's units, model scale, resolution, maximum coordinate, line weights,\n"
     "      author, organisation, sender and receiver; OUT is replaced only once it is\n"
     "      complete, and never when it is IN",
     kTakesLog | kTakesSettings, run_copy},
    {"dump", "kiges dump [-o DIR] IN FROM TO",
     "write the root entities of IN whose directory entries lie between FROM and TO (only\n"
     "      the one at FROM when TO is 0 or below FROM), with what they reference, to\n"
     "      DIR/IN_DE<FROM>.igs (DIR: the current folder by default), repeating IN's Start\n"
     "      and Global sections",
     kTakesLog | kTakesSettings | kTakesOutDir, run_dump},
    {"options", "kiges options",
     "print every translator option the engine registers, with its value after a start,\n"
     "      then the summary of the main read and write options",
     0, run_options},
    {"geom", "kiges geom FILE",
     "read an IGES file and convert every curve reachable from its roots into host curves;\n"
     "      print per entity type how many converted and how many gave none, with the log lines",
     kTakesLog | kTakesSettings, run_geom},
    {"faces", "kiges faces FILE",
     "read an IGES file and build a face for every trimmed (144), bounded (143) and bare\n"
     "      surface that is a root or a member of a root group 402, and for every B-rep face\n"
     "      510; print per face its type, DE number and validity, its loops with their\n"
     "      coedges, edges and vertices, then the totals and the invalid faces",
     kTakesLog | kTakesSettings, run_faces},
    {"bodies", "kiges bodies [--envelope] FILE",
     "read an IGES file as a host does (the library loaded, a reader document, its BRep\n"
     "      representation walked): print the unit and the file information, per body its\n"
     "      kind and name, then its lumps, shells, faces, loops, coedges, edges and vertices\n"
     "      (solid; sheets the same without lumps and shells), edges and vertices (wire) or\n"
     "      dot vertices (points), then the totals; with --envelope also its regions (surface\n"
     "      kind, contours), contours (jordons) and jordons (domain); a file with assemblies\n"
     "      then gets its assembly tree, one instance a line under its parent",
     kTakesLog | kTakesSettings | kTakesEnvelope, run_bodies},
    {"convert", "kiges convert [--solids solid|faces|wires] IN OUT",
     "read the IGES file IN as a host reads it (bodies and assemblies) and write every body\n"
     "      and assembly to the IGES file OUT through the write side of the translator: solids\n"
     "      as B-rep solids (186), as trimmed faces or as curves by --solids, sheets, wires and\n"
     "      points; print the entities written by type and the write counters. OUT is replaced\n"
     "      only once it is complete, and never when it is IN",
     kTakesLog | kTakesSettings | kTakesSolids, run_convert},
};

const Command* find_command(const std::string& name)
{
    for (const Command& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

int usage_error(const Command& command, const std::string& why = "")
{
    if (!why.empty())
        std::fprintf(stderr, "kiges: %s\n", why.c_str());
    std::fprintf(stderr, "kiges: usage: %s (see kiges --help)\n", command.usage);
    return kExitUsage;
}

void print_help()
{
    std::printf("Usage: kiges [OPTIONS] COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command& c : kCommands)
        std::printf("  %s\n      %s\n", c.usage, c.summary);
    std::printf(
        "\nOptions:\n"
        "  --log PATH         write the message log to PATH\n"
        "  --no-log           write no message log\n"
        "  --set NAME=VALUE   set a read (ir_) or write (iw_) option of the translator\n"
        "                     (read, copy, dump); after the command's own settings\n"
        "  --options FILE     read the translator's option file FILE (the format of\n"
        "                     iges_opt.opt) before the --set options\n"
        "  --help, --version  show this help or the version\n"
        "\nThe numbered messages of a command go to a message log in the current folder,\n"
        "named after the IGES file (part.igs gives part.log; a name that would be the\n"
        "input or the output itself gets \".log\" appended). Nothing is written beside the\n"
        "input unless asked.\n"
        "\nExit status:\n"
        "  0  done\n"
        "  1  failed: a file missing, unreadable or refused, an output that could not be\n"
        "     written (with the system's reason), nothing to write\n"
        "  2  usage error\n"
        "  3  done, but the read met errors: what could be read was listed or written;\n"
        "     the errors are counted on screen and written to the log\n"
        "\nOption names for --set:\n ");
    int column = 1;
    for (const std::string& name : optionNames()) {
        if (column + 1 + static_cast<int>(name.size()) > 78) {
            std::printf("\n ");
            column = 1;
        }
        std::printf(" %s", name.c_str());
        column += 1 + static_cast<int>(name.size());
    }
    std::printf("\n");
}

void print_version()
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    ZEMOVersion::api_get_version(major, minor, patch);
    std::printf("kiges %s (translator %d.%d.%d)\n", KIGES_VERSION, major, minor, patch);
}

// Parses a non-negative decimal count; false for anything else.
bool parse_count(const char* text, long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 0)
        return false;
    value = v;
    return true;
}

// Parses a decimal int of at least `minimum`; false for anything else.
bool parse_int(const std::string& text, int minimum, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < minimum || v > 2147483647L)
        return false;
    value = static_cast<int>(v);
    return true;
}

// ---- Files ---------------------------------------------------------------------------------

// Closes the file when the scan command ends.
struct FileCloser {
    FILE* file;
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
};

// Checks that `path` names a regular file that can be read; answers kExitOk, or reports why
// not and answers kExitFailed.
int check_input(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        std::fprintf(stderr, "kiges: %s: no such file\n", path.c_str());
        return kExitFailed;
    }
    if (!std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "kiges: %s: not a regular file\n", path.c_str());
        return kExitFailed;
    }
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (!file.file) {
        std::fprintf(stderr, "kiges: %s: cannot open: %s\n", path.c_str(), std::strerror(errno));
        return kExitFailed;
    }
    return kExitOk;
}

// The output `out` of a command that reads `in`: refused (with a line) when it is the input.
bool output_allowed(const std::string& in, const std::string& out)
{
    if (!sameFile(in, out))
        return true;
    std::fprintf(stderr, "kiges: %s: the output would replace the input; nothing written\n",
                 out.c_str());
    return false;
}

// The message log of a command, as the options ask: none, the one named by --log, or the
// default name (never the input or the output). Answers false, with a line, when --log names
// the input or the output.
bool open_log(const Invocation& inv, const std::string& input,
              const std::vector<std::string>& outputs, std::unique_ptr<MessageLog>& log)
{
    if (inv.noLog) {
        log = std::make_unique<MessageLog>();
        return true;
    }
    std::vector<std::string> others = outputs;
    others.push_back(input);
    std::string name;
    if (!inv.log.empty()) {
        for (const std::string& other : others)
            if (sameFile(inv.log, other)) {
                std::fprintf(stderr, "kiges: --log %s would replace %s; nothing done\n",
                             inv.log.c_str(), other.c_str());
                return false;
            }
        name = inv.log;
    } else {
        name = defaultLogName(input, others);
    }
    log = name.empty() ? std::make_unique<MessageLog>() : std::make_unique<MessageLog>(name);
    if (log->path().empty())
        std::fprintf(stderr, "kiges: warning: cannot write the message log %s\n",
                     name.empty() ? "(no name)" : name.c_str());
    return true;
}

// " (messages in LOG)" for an open message log, else "".
std::string log_note(const MessageLog& log)
{
    return log.path().empty() ? std::string() : " (messages in " + log.path() + ")";
}

// The line of a write to `out` that failed: the system's reason when there is one, else `why`.
void report_write_failure(const std::string& out, const std::string& why, const MessageLog& log)
{
    const int reason = iges_lastWriteError();
    if (reason != 0)
        std::fprintf(stderr, "kiges: %s: cannot write: %s; nothing written%s\n", out.c_str(),
                     std::strerror(reason), log_note(log).c_str());
    else
        std::fprintf(stderr, "kiges: %s: %s%s\n", out.c_str(), why.c_str(),
                     log_note(log).c_str());
}

// The options of --options and --set, after the command's own settings. Answers kExitOk, or
// (with a line) kExitFailed for an option file that cannot be read and kExitUsage for an
// option that cannot be set.
int apply_settings(const Invocation& inv)
{
    for (const std::string& file : inv.optionFiles) {
        const std::string why = readOptionFile(file);
        if (!why.empty()) {
            std::fprintf(stderr, "kiges: --options %s\n", why.c_str());
            return kExitFailed;
        }
    }
    for (const auto& [name, value] : inv.settings) {
        const std::string why = setOption(name, value);
        if (!why.empty()) {
            std::fprintf(stderr, "kiges: --set: %s\n", why.c_str());
            return kExitUsage;
        }
    }
    return kExitOk;
}

// The end of a command that translated: the message counts, the log, and the exit status.
int finish(const MessageLog& log)
{
    printMessageSummary();
    if (!log.path().empty())
        std::printf("Message log: %s\n", log.path().c_str());
    return errorCount() > 0 ? kExitErrors : kExitOk;
}

// ---- What a read leaves out ----------------------------------------------------------------

/// Entries of each type in a file: all of them, and the independent ones.
struct TypeTally {
    int count = 0;
    int roots = 0;
    int hidden = 0;
    int masked = 0;
    bool supported = true;
};
using FileTally = std::map<int, TypeTally>;

/// The directory entries of an open IGES stream by type; false when it cannot be scanned.
bool tally_stream(FILE* stream, FileTally& tally)
{
    const QuietMessages quiet;
    iges_scan_infoHandle info;
    int roots = 0;
    if (api_iges_scan_file(stream, info, roots, nullptr) != 1)
        return false;
    for (iges_scan_infoHandle r = info; r.IsValid(); r = r->next_info())
        tally[r->iges_id()] = TypeTally{r->count(), r->roots(), r->hidden(), r->masked(),
                                        r->supported()};
    free_scan_list(info);
    return true;
}

bool tally_file(const std::string& path, FileTally& tally)
{
    FileCloser file{std::fopen(path.c_str(), "rb")};
    return file.file && tally_stream(file.file, tally);
}

/// The directory entries that `roots` carry with them: written, quietly, to an anonymous
/// temporary file that is scanned.
bool tally_roots(const ZEMODynamicArray<iges_entityHandle>& roots, FileTally& tally)
{
    FileCloser file{std::tmpfile()};
    if (!file.file || roots.Count() == 0)
        return file.file != nullptr;
    const QuietMessages quiet;
    const IGES_FILE_INFO header = iges_getHeaderRecord();
    int written = 0;
    const int answer = api_iges_write(file.file, "kiges.igs", roots, written, 0);
    iges_getHeaderRecord() = header;
    if (answer != 1)
        return written == 0;
    std::rewind(file.file);
    return tally_stream(file.file, tally);
}

std::string type_label(int type)
{
    return std::to_string(type) + " " + iges_scan_info::type_name(type);
}

/// Prints what the read left out and why, with counts: the entries of each type that the
/// roots do not carry (`carried`: the entries of the written file, or of the roots written
/// for the count), and the reasons the options and the file give.
void print_left_out(const FileTally& input, const FileTally& carried, int roots, int invalid)
{
    int total = 0;
    int lost = 0;
    std::string byType;
    for (const auto& [type, t] : input) {
        total += t.count;
        const auto c = carried.find(type);
        const int kept = c == carried.end() ? 0 : c->second.count;
        if (kept < t.count) {
            lost += t.count - kept;
            byType += "  " + type_label(type) + ": " + std::to_string(t.count - kept) + " of " +
                      std::to_string(t.count) + "\n";
        }
    }

    std::vector<std::string> reasons;
    int explained = 0;
    auto reason = [&](int n, const std::string& text) {
        if (n > 0)
            reasons.push_back("  " + std::to_string(n) + " " + text);
        explained += n;
    };
    int unsupported = 0;
    std::string unsupportedTypes;
    int masked = 0;
    for (const auto& [type, t] : input) {
        masked += t.masked;
        if (!t.supported) {
            unsupported += t.count;
            unsupportedTypes += (unsupportedTypes.empty() ? "" : ", ") + std::to_string(type);
        }
    }
    reason(unsupported, "of types not supported (" + unsupportedTypes + ")");
    auto rootsOf = [&](int type) {
        const auto t = input.find(type);
        return t == input.end() ? 0 : t->second.roots;
    };
    if (iges_options::get_ir_read_FreePoint() == 0)
        reason(rootsOf(116), "free points not read (ir_read_FreePoint is 0)");
    if (iges_options::get_ir_read_HiddenEnt() == 0)
        reason(static_cast<int>(iges_options::get_n_entities_hidden()),
               "hidden root entities not read (ir_read_HiddenEnt is 0)");
    if (iges_options::get_ir_read_GroupEnt() == 0)
        reason(rootsOf(402), "groups not read (ir_read_GroupEnt is 0)");
    if (iges_options::get_ir_read_Subfig() == 0)
        reason(rootsOf(408) + rootsOf(412) + rootsOf(414),
               "subfigure instances not read (ir_read_Subfig is 0)");
    reason(masked, "masked entries");
    reason(invalid, "root entities invalid, so not written (see the messages)");

    if (roots == 0)
        std::printf("No root entity was read.\n");
    if (lost > 0)
        std::printf("Left out: %d of %d directory entries are not carried by the roots read:\n%s",
                    lost, total, byType.c_str());
    if (lost > explained)
        reason(lost - explained,
               "others: members that groups or subfigure definitions leave out (such as\n"
               "  members the file marks physically dependent), entries that nothing independent\n"
               "  references, entries that could not be read");
    if (!reasons.empty()) {
        std::printf("Why:\n");
        for (const std::string& r : reasons)
            std::printf("%s\n", r.c_str());
    }
}

int count_invalid(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    int invalid = 0;
    for (const iges_entityHandle& root : roots)
        if (root.IsValid() && !root->is_Valid())
            ++invalid;
    return invalid;
}

// ---- Commands ------------------------------------------------------------------------------

/// A read of `in` into its roots; false (with a line) when the file cannot be read.
bool read_roots(const std::string& in, const MessageLog& log, IGES_FILE_INFO& header,
                ZEMODynamicArray<iges_entityHandle>& roots)
{
    int count = 0;
    iges_options::n_root_entities_hidden = 0;
    if (api_iges_read(ZEMOFilePath(in.c_str()), &header, 1, count, roots) == 1)
        return true;
    std::fprintf(stderr, "kiges: %s: not a readable IGES file%s\n", in.c_str(),
                 log_note(log).c_str());
    return false;
}

void print_header(const IGES_FILE_INFO& h)
{
    std::printf("Sender: %s\n", h.sender_product_id);
    std::printf("Native system: %s\n", h.native_system_id);
    std::printf("Preprocessor: %s\n", h.preprocessor_version);
    std::printf("Units: flag %d, name %s, %g mm per unit\n", h.unit_flag, h.unit_name,
                get_ScaleFactor_From_IGESUnit(h.unit_flag));
    std::printf("Model scale: %g\n", h.model_scale);
    std::printf("Minimum resolution: %g\n", h.min_resolution);
    std::printf("IGES version: %s (flag %d)\n", iges_versionName(h.version_flag), h.version_flag);
}

// A printable form of a delimiter character.
std::string show_char(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f)
        return std::string("'") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02x", u);
    return buf;
}

// The entry count at which the abort callback of --stop-after answers "stop"; -1: never.
long g_stop_after = -1;

// Client abort callback: stops once the scan has read the requested number of entries (the
// read progress counter counts the directory entries scanned).
int stop_after_entries()
{
    return g_stop_after >= 0 && IGES_ObserverUtil::readPhaseCount >= g_stop_after ? 1 : 0;
}

// Plays a host listener on the event bus: prints each event as it arrives, with its
// description, while it is alive (and when asked to).
class EventPrinter {
public:
    explicit EventPrinter(bool active)
    {
        if (active)
            m_token = ZEMOEventBus::GetEventBus().Subscribe([](const ZEMOEvent& e) { print(e); });
    }
    ~EventPrinter()
    {
        if (m_token != 0)
            ZEMOEventBus::GetEventBus().Unsubscribe(m_token);
    }
    EventPrinter(const EventPrinter&) = delete;
    EventPrinter& operator=(const EventPrinter&) = delete;

private:
    static void print(const ZEMOEvent& event)
    {
        if (const auto* task = dynamic_cast<const ZEMOTaskEvent*>(&event))
            std::printf("Event: %s (result %d)\n", event.GetKind(), task->GetResult().code());
        else
            std::printf("Event: %s\n", event.GetKind());
        ZEMOFileOutputStream out(stdout);
        event.GetFormattedDescription(&out);
        std::fflush(stdout);
    }
    int m_token = 0;
};

int run_scan(const Invocation& inv)
{
    const Command& command = *find_command("scan");
    if (inv.args.size() != 1)
        return usage_error(command);
    if (inv.stopAfter >= 0) {
        g_stop_after = inv.stopAfter;
        iges_set_callback_function(stop_after_entries);
    }
    const std::string& path = inv.args[0];
    if (const int refused = check_input(path))
        return refused;
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (!file.file) {
        std::fprintf(stderr, "kiges: %s: cannot open: %s\n", path.c_str(), std::strerror(errno));
        return kExitFailed;
    }

    std::unique_ptr<MessageLog> log;
    if (!open_log(inv, path, {}, log))
        return kExitFailed;
    trax_MesgMgr::PrintMesg(875, path.c_str());

    IGES_ObserverUtil::readPhaseCount = 0;
    EventPrinter printer(inv.events);
    iges_scan scan(file.file);
    scan.set_filename(path.c_str());
    iges_scan_infoHandle info;
    int roots = 0;
    IGES_FILE_INFO header;
    const int answer = scan.check_and_scan_file(info, roots, &header);

    if (answer != 1 || !info.IsValid()) {
        free_scan_list(info);
        const char* why = answer == 6   ? "binary IGES file, not handled"
                          : answer == 7 ? "compressed ASCII IGES file, not handled"
                          : iges_isAborted() ? "scan stopped by the abort callback"
                                             : "not a readable IGES file";
        std::fprintf(stderr, "kiges: %s: %s%s\n", path.c_str(), why, log_note(*log).c_str());
        return kExitFailed;
    }

    std::printf("File: %s\n", path.c_str());
    print_header(header);
    std::printf("Lines: Start %d, Global %d, Directory Entry %d, Parameter Data %d\n",
                scan.section_line_count(0), scan.section_line_count(1),
                scan.section_line_count(2), scan.section_line_count(3));
    std::printf("Delimiters: parameter %s, record %s\n", show_char(scan.param_delimitor()).c_str(),
                show_char(scan.record_delimitor()).c_str());
    std::printf("End of line: %d byte%s\n", scan.eol_char_len(), scan.eol_char_len() == 1 ? "" : "s");
    std::printf("Entities: %d directory entries, %d independent\n", scan.get_no_of_entities(),
                roots);
    std::printf("\n%5s  %-36s %7s %7s %7s %7s\n", "Type", "Name", "Count", "Hidden", "Roots",
                "Masked");
    for (iges_scan_infoHandle r = info; r.IsValid(); r = r->next_info()) {
        std::printf("%5d  %-36s %7d %7d %7d %7d\n", r->iges_id(), r->name(), r->count(),
                    r->hidden(), r->roots(), r->masked());
    }
    free_scan_list(info);
    std::printf("\n");
    return finish(*log);
}

// The common start of the commands that read one file into its roots: the single argument
// checked, the settings applied, the log opened and the file read. Answers kExitOk or the exit
// status to end with.
int read_input(const Invocation& inv, const char* command, std::unique_ptr<MessageLog>& log,
               IGES_FILE_INFO& header, ZEMODynamicArray<iges_entityHandle>& roots)
{
    if (inv.args.size() != 1)
        return usage_error(*find_command(command));
    const std::string& in = inv.args[0];
    if (const int refused = check_input(in))
        return refused;
    if (const int refused = apply_settings(inv))
        return refused;
    if (!open_log(inv, in, {}, log))
        return kExitFailed;
    if (!read_roots(in, *log, header, roots))
        return kExitFailed;
    return kExitOk;
}

int run_read(const Invocation& inv)
{
    std::unique_ptr<MessageLog> log;
    IGES_FILE_INFO header{};
    ZEMODynamicArray<iges_entityHandle> roots;
    if (const int refused = read_input(inv, "read", log, header, roots))
        return refused;
    const std::string& in = inv.args[0];

    // Roots by type, in ascending type order, each with its DE numbers in read order.
    std::map<int, std::vector<const iges_entity*>> byType;
    for (const iges_entityHandle& root : roots)
        if (root.IsValid())
            byType[root->entity_id()].push_back(root.get());
    const int invalid = count_invalid(roots);
    std::printf("File: %s\n\n%5s  %-32s %6s  %s\n", in.c_str(), "Type", "Name", "Count",
                "DE numbers (* invalid)");
    for (const auto& [type, entities] : byType) {
        std::string numbers;
        for (const iges_entity* e : entities) {
            if (!numbers.empty())
                numbers += ' ';
            numbers += std::to_string(e->DE_line());
            if (!e->is_Valid())
                numbers += '*';
        }
        std::printf("%5d  %-32s %6zu  %s\n", type, iges_scan_info::type_name(type),
                    entities.size(), numbers.c_str());
    }
    std::printf("\nRoot entities: %d (%d valid, %d invalid)\n", roots.Count(),
                roots.Count() - invalid, invalid);

    FileTally input;
    FileTally carried;
    if (tally_file(in, input) && tally_roots(roots, carried))
        print_left_out(input, carried, roots.Count(), invalid);
    return finish(*log);
}

/// The copy's write settings from the header of the file it copies: its units (a units flag
/// 3 by its name), its resolution, and the header record the writer prints (sender, receiver,
/// author, organisation, model scale, maximum coordinate, line weights). Values the user set
/// with --set stay.
void keep_header(const IGES_FILE_INFO& read, const Invocation& inv, const std::string& in)
{
    int unit = read.unit_flag;
    if (unit == 3) {
        iges_options::set_iw_write_unit_str(read.unit_name);
        unit = iges_options::get_iw_write_unit();
        if (unit == 0)
            std::fprintf(stderr,
                         "kiges: warning: %s names its unit \"%s\", which is not known; the "
                         "copy says MM\n",
                         in.c_str(), read.unit_name);
    }
    if (!inv.setNames.count("iw_write_unit"))
        iges_options::set_iw_write_unit(unit);
    const int written = iges_options::get_iw_write_unit();
    if (!inv.setNames.count("iw_tol_in_mm") && read.min_resolution > 0.0)
        IGES_OptionDoc::setWriteTolInMM(read.min_resolution *
                                        get_ScaleFactor_From_IGESUnit(written == 0 ? 2 : written));
    api_iges_define_header(read);
}

/// The two arguments IN OUT of `command`: a usage error unless there are two, a failure
/// (with a line) when IN cannot be read or OUT would replace it; kExitOk otherwise.
int check_in_out(const Invocation& inv, const char* command)
{
    if (inv.args.size() != 2)
        return usage_error(*find_command(command));
    if (const int refused = check_input(inv.args[0]))
        return refused;
    return output_allowed(inv.args[0], inv.args[1]) ? kExitOk : kExitFailed;
}

int run_copy(const Invocation& inv)
{
    if (const int refused = check_in_out(inv, "copy"))
        return refused;
    const std::string& in = inv.args[0];
    const std::string& out = inv.args[1];

    // Everything the library can read.
    iges_options::set_ir_read_FreePoint(1);
    iges_options::set_iw_write_FreePoint(1);
    iges_options::set_ir_read_HiddenEnt(1);
    iges_options::set_ir_read_GroupEnt(1);
    iges_options::set_ir_read_Subfig(1);
    if (const int refused = apply_settings(inv))
        return refused;
    std::unique_ptr<MessageLog> log;
    if (!open_log(inv, in, {out}, log))
        return kExitFailed;

    IGES_FILE_INFO header{};
    ZEMODynamicArray<iges_entityHandle> roots;
    if (!read_roots(in, *log, header, roots))
        return kExitFailed;
    keep_header(header, inv, in);

    int written = 0;
    if (api_iges_write(ZEMOFilePath(out.c_str()), roots, written, 0) != 1) {
        report_write_failure(out, "nothing written (" + std::to_string(roots.Count()) +
                                      " root entities read)",
                             *log);
        FileTally input;
        if (tally_file(in, input))
            print_left_out(input, FileTally(), written, count_invalid(roots));
        printMessageSummary();
        return kExitFailed;
    }
    std::printf("Read %d root entities from %s\n", roots.Count(), in.c_str());
    std::printf("Wrote %d of them to %s\n", written, out.c_str());
    FileTally input;
    FileTally carried;
    if (tally_file(in, input) && tally_file(out, carried))
        print_left_out(input, carried, roots.Count(), count_invalid(roots));
    return finish(*log);
}

int run_dump(const Invocation& inv)
{
    const Command& command = *find_command("dump");
    int from = 0;
    int to = 0;
    if (inv.args.size() != 3 || !parse_int(inv.args[1], 1, from) || !parse_int(inv.args[2], 0, to))
        return usage_error(command);
    const std::string& in = inv.args[0];
    if (const int refused = check_input(in))
        return refused;
    const std::string dir = inv.outDir.empty() ? std::string(".") : inv.outDir;
    const std::string name =
        (std::filesystem::path(dir) /
         std::filesystem::path(iges_dumpFileName(in.c_str(), from)).filename())
            .string();
    if (!output_allowed(in, name))
        return kExitFailed;
    if (const int refused = apply_settings(inv))
        return refused;
    std::unique_ptr<MessageLog> log;
    if (!open_log(inv, in, {name}, log))
        return kExitFailed;

    int written = 0;
    const int answer = api_iges_dump_to(in.c_str(), from, to, name.c_str(), written);
    if (answer == -1) {
        std::fprintf(stderr,
                     "kiges: %s: no root entity has a directory entry in that range; nothing "
                     "written%s\n",
                     in.c_str(), log_note(*log).c_str());
        printMessageSummary();
        return kExitFailed;
    }
    if (answer != 1) {
        report_write_failure(name, "dump failed; nothing written", *log);
        printMessageSummary();
        return kExitFailed;
    }
    std::printf("Wrote %d root entities to %s\n", written, name.c_str());
    return finish(*log);
}

int run_options(const Invocation& inv)
{
    if (!inv.args.empty())
        return usage_error(*find_command("options"));
    std::printf("Registered options after a start:\n");
    const ZEMODynamicArray<Hb_Option*> options = IGES_OptionDoc::getOptions();
    for (int i = 0; i < options.Count(); ++i)
        std::printf("  %s = %s\n", options[i]->GetName().c_str(), options[i]->ValueText().c_str());
    std::printf("\n");
    std::fflush(stdout);
    IGES_OptionDoc::PrintOptionsToFile(stdout);
    return kExitOk;
}

/// Reads the file of a report command and prints the report of its roots after the file's name.
int run_report(const Invocation& inv, const char* name,
               void (*report)(const ZEMODynamicArray<iges_entityHandle>&, FILE*))
{
    std::unique_ptr<MessageLog> log;
    IGES_FILE_INFO header{};
    ZEMODynamicArray<iges_entityHandle> roots;
    if (const int refused = read_input(inv, name, log, header, roots))
        return refused;
    std::printf("File: %s\n\n", inv.args[0].c_str());
    report(roots, stdout);
    return finish(*log);
}

int run_geom(const Invocation& inv)
{
    return run_report(inv, "geom", kiges_printGeomReport);
}

int run_faces(const Invocation& inv)
{
    return run_report(inv, "faces", kiges_printFaceReport);
}

// The host's read: the file goes through the host's read driver (the library loaded, a reader
// document, its "BRep" representation walked body by body). The command's settings are applied
// after the representation's options, so that they are the last word.
int run_bodies(const Invocation& inv)
{
    if (inv.args.size() != 1)
        return usage_error(*find_command("bodies"));
    const std::string& in = inv.args[0];
    if (const int refused = check_input(in))
        return refused;
    std::unique_ptr<MessageLog> log;
    if (!open_log(inv, in, {}, log))
        return kExitFailed;
    int settingsStatus = kExitOk;
    ZEMOReadSettings settings;
    settings.envelope = inv.envelope;
    settings.afterOptions = [&]() -> std::string {
        settingsStatus = apply_settings(inv);
        return settingsStatus == kExitOk ? std::string() : "the settings were refused";
    };
    ZEMOReadDriver driver;
    const ZEMOReadReport report = driver.Read(in, settings);
    if (settingsStatus != kExitOk)
        return settingsStatus;
    if (report.status == ZEMOReadReport::Failed) {
        std::fprintf(stderr, "kiges: %s: %s%s\n", in.c_str(),
                     report.error == "the file could not be read" ? "not a readable IGES file" : report.error.c_str(),
                     log_note(*log).c_str());
        printMessageSummary();
        return kExitFailed;
    }
    std::printf("File: %s\n", in.c_str());
    kiges_printReadReport(report, stdout, inv.envelope);
    return finish(*log);
}

/// The write counters: attempted and written solids, sheet faces, curves and points.
void print_write_counters(const int (&c)[8])
{
    std::printf("Write counters (written of attempted):\n");
    std::printf("  solids %d of %d, faces %d of %d, curves %d of %d, points %d of %d\n", c[1], c[0], c[3], c[2], c[5],
                c[4], c[7], c[6]);
}

// The host's conversion: IN goes through the host's read driver and, while its document is
// open, through the host's write driver into OUT. The command's settings are applied after the
// reader options, as for bodies.
int run_convert(const Invocation& inv)
{
    if (const int refused = check_in_out(inv, "convert"))
        return refused;
    const std::string& in = inv.args[0];
    const std::string& out = inv.args[1];
    std::unique_ptr<MessageLog> log;
    if (!open_log(inv, in, {out}, log))
        return kExitFailed;

    ZEMOOptions user;
    user.AddOption(inv.solids == "faces"   ? "TranslateSolidAsSheets"
                   : inv.solids == "wires" ? "TranslateSolidAsWires"
                                           : "TranslateSolidBodies",
                   true);
    user.AddOption("TranslateSheetBodies", true);
    user.AddOption("TranslateFreeCurves", true);
    user.AddOption(ZEMOOptionName::TranslateFreePoints, true);
    int settingsStatus = kExitOk;
    const kiges_ConvertReport report = kiges_hostConvert(in, out, user, [&]() -> std::string {
        iges_options::set_ir_read_FreePoint(1); // free points are bodies to carry over too
        settingsStatus = apply_settings(inv);
        return settingsStatus == kExitOk ? std::string() : "the settings were refused";
    });
    if (settingsStatus != kExitOk)
        return settingsStatus;
    if (!report.read) {
        std::fprintf(stderr, "kiges: %s: %s%s\n", in.c_str(),
                     report.error == "the file could not be read" ? "not a readable IGES file" : report.error.c_str(),
                     log_note(*log).c_str());
        printMessageSummary();
        return kExitFailed;
    }
    std::printf("Read %d bodies from %s\n", report.bodies, in.c_str());
    FileTally written;
    if (report.written.code() != 0 || !tally_file(out, written)) {
        report_write_failure(out, "nothing written", *log);
        print_write_counters(report.counters);
        printMessageSummary();
        return kExitFailed;
    }
    int total = 0;
    for (const auto& [type, t] : written)
        total += t.count;
    std::printf("Wrote %d entities to %s:\n", total, out.c_str());
    for (const auto& [type, t] : written)
        std::printf("  %s: %d\n", type_label(type).c_str(), t.count);
    print_write_counters(report.counters);
    return finish(*log);
}

// ---- Command line --------------------------------------------------------------------------

/// Parses the options and arguments after the program name. Answers kExitOk to run `command`,
/// or the exit status to end with (help and version are shown here).
int parse(int argc, char** argv, const Command*& command, Invocation& inv)
{
    command = nullptr;
    bool positionalOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (positionalOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!command && !positionalOnly) {
                command = find_command(arg);
                if (!command) {
                    std::fprintf(stderr, "kiges: unknown command \"%s\" (see kiges --help)\n",
                                 arg.c_str());
                    return kExitUsage;
                }
            } else {
                inv.args.push_back(arg);
            }
            continue;
        }
        // "--name=value" or "--name value".
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        if (const std::size_t eq = arg.find('='); arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        auto takeValue = [&]() {
            if (inlineValue)
                return true;
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        auto missing = [&]() {
            std::fprintf(stderr, "kiges: %s needs a value (see kiges --help)\n", name.c_str());
            return kExitUsage;
        };
        // An option whose non-empty value is kept in `target`.
        auto store = [&](std::string& target, unsigned option) {
            if (!takeValue() || value.empty())
                return missing();
            target = value;
            inv.given |= option;
            return kExitOk;
        };
        if (name == "--") {
            positionalOnly = true;
        } else if (name == "--help" || name == "-h") {
            print_help();
            return -1;
        } else if (name == "--version") {
            print_version();
            return -1;
        } else if (name == "--no-log") {
            inv.noLog = true;
            inv.given |= kTakesLog;
        } else if (name == "--log") {
            if (const int refused = store(inv.log, kTakesLog))
                return refused;
        } else if (name == "--set") {
            if (!takeValue())
                return missing();
            const std::size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "kiges: --set takes NAME=VALUE, not \"%s\"\n", value.c_str());
                return kExitUsage;
            }
            inv.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
            inv.setNames.insert(value.substr(0, eq));
            inv.given |= kTakesSettings;
        } else if (name == "--options") {
            std::string file;
            if (const int refused = store(file, kTakesSettings))
                return refused;
            inv.optionFiles.push_back(file);
        } else if (name == "-o") {
            if (const int refused = store(inv.outDir, kTakesOutDir))
                return refused;
        } else if (name == "--stop-after") {
            if (!takeValue() || !parse_count(value.c_str(), inv.stopAfter)) {
                std::fprintf(stderr, "kiges: usage: --stop-after N takes a count of entries\n");
                return kExitUsage;
            }
            inv.given |= kTakesStopAfter;
        } else if (name == "--events") {
            if (inv.events) {
                std::fprintf(stderr, "kiges: --events is given twice\n");
                return kExitUsage;
            }
            inv.events = true;
            inv.given |= kTakesEvents;
        } else if (name == "--solids") {
            if (!takeValue() || (value != "solid" && value != "faces" && value != "wires")) {
                std::fprintf(stderr, "kiges: usage: --solids takes solid, faces or wires\n");
                return kExitUsage;
            }
            inv.solids = value;
            inv.given |= kTakesSolids;
        } else if (arg == "--envelope") {
            inv.envelope = true;
            inv.given |= kTakesEnvelope;
        } else {
            std::fprintf(stderr, "kiges: unknown option \"%s\" (see kiges --help)\n", arg.c_str());
            return kExitUsage;
        }
    }
    if (!command) {
        print_help();
        return kExitUsage;
    }
    if (inv.noLog && !inv.log.empty()) {
        std::fprintf(stderr, "kiges: --log and --no-log exclude each other\n");
        return kExitUsage;
    }
    if (const unsigned extra = inv.given & ~command->options) {
        const char* option = extra & kTakesLog        ? "--log/--no-log"
                             : extra & kTakesSettings ? "--set/--options"
                             : extra & kTakesOutDir   ? "-o"
                             : extra & kTakesEvents   ? "--events"
                             : extra & kTakesEnvelope ? "--envelope"
                             : extra & kTakesSolids   ? "--solids"
                                                      : "--stop-after";
        return usage_error(*command, std::string(command->name) + " does not take " + option);
    }
    return kExitOk;
}

} // namespace

int main(int argc, char** argv)
{
    const Command* command = nullptr;
    Invocation inv;
    const int parsed = parse(argc, argv, command, inv);
    if (parsed < 0)
        return kExitOk;
    if (parsed != kExitOk)
        return parsed;

    // Play the host: load the library (starts the engine, options to their defaults),
    // diagnostic lines to stderr, messages to the log and counted.
    ZEMOFileOutputStream sink(stderr);
    IGES_System::getSink().installOutputStream(&sink);
    ZEMOIgesLoader();
    installMessageCounter();
    const int status = command->run(inv);
    ZEMOIgesUnloader();
    IGES_System::getSink().installOutputStream();
    return status;
}
