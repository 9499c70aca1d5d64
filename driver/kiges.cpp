// kiges: the command-line driver of the IGES translator library.
//
// Each command is one row of the command table: its name, its usage line, a
// one-line summary and the function that runs it with the arguments after the
// command name. A command answers the process exit status: 0 on success, 1 when
// the file is missing or refused, 2 for a usage error.
#include "IGES_ObserverUtil.h"
#include "IGES_System.h"
#include "ZEMOFilePath.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_entity.h"
#include "iges_abort.h"
#include "iges_entity_attribs.h"
#include "iges_file_info.h"
#include "iges_scan.h"
#include "iges_scan_info.h"
#include "kiges_geom.h"
#include "trax_mesg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(int argc, char** argv);
};

int run_help(int argc, char** argv);
int run_scan(int argc, char** argv);
int run_read(int argc, char** argv);
int run_copy(int argc, char** argv);
int run_dump(int argc, char** argv);
int run_geom(int argc, char** argv);

const Command kCommands[] = {
    {"help", "kiges --help", "show the commands", run_help},
    {"scan", "kiges scan [--stop-after N] FILE",
     "check and scan an IGES file: header, section line counts, delimiters, line ending\n"
     "      and the number of entities of each type; --stop-after N stops the scan through\n"
     "      the abort callback once N directory entries are read",
     run_scan},
    {"read", "kiges read FILE",
     "read an IGES file into its root entities and list them by type with their directory-\n"
     "      entry numbers (an invalid entity marked *), with the totals",
     run_read},
    {"copy", "kiges copy IN OUT",
     "read the root entities of the IGES file IN and write them, with everything they\n"
     "      reference, to the new IGES file OUT",
     run_copy},
    {"dump", "kiges dump IN FROM TO",
     "write the root entities of IN whose directory entries lie between FROM and TO (only\n"
     "      the one at FROM when TO is 0 or below FROM), with what they reference, to\n"
     "      IN_DE<FROM>.igs beside IN, repeating IN's Start and Global sections",
     run_dump},
    {"geom", "kiges geom FILE",
     "read an IGES file and convert every curve reachable from its roots into host curves;\n"
     "      print per entity type how many converted and how many gave none, with the log lines",
     run_geom},
};

const Command* find_command(const char* name) {
    for (const Command& c : kCommands) {
        if (std::strcmp(c.name, name) == 0) return &c;
    }
    return nullptr;
}

int usage_error(const Command& command) {
    std::fprintf(stderr, "kiges: usage: %s\n", command.usage);
    return kExitUsage;
}

int run_help(int, char**) {
    std::printf("Usage: kiges COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command& c : kCommands) std::printf("  %s\n      %s\n", c.usage, c.summary);
    std::printf(
        "\nThe numbered messages of a command go to a message log in the current folder,\n"
        "named after the IGES file (part.igs gives part.log).\n");
    return kExitOk;
}

// A printable form of a delimiter character.
std::string show_char(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f) return std::string("'") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02x", u);
    return buf;
}

// The message log of one command: named after the IGES file, in the current
// folder, opened for the library's ready-made message callback.
class MessageLog {
public:
    explicit MessageLog(const char* iges_path) {
        char* name = nullptr;
        const int writable = make_iges_logfile_name(iges_path, &name);
        if (name) m_name = name;
        delete[] name;
        if (writable != 1 || m_name.empty()) return;
        init_trax_mesg_file(m_name.c_str());
        if (!getLogFileName()) return;
        trax_MesgMgr::InitDatMesg(trax_mesg_callback);
        std::error_code ec;
        std::filesystem::path full = std::filesystem::absolute(m_name, ec);
        m_path = ec ? m_name : full.lexically_normal().string();
    }
    ~MessageLog() {
        if (!m_path.empty()) close_trax_mesg_file(false);
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    /// Path of the open log, or "" when none could be opened.
    const std::string& path() const { return m_path; }
    /// The name that was tried.
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::string m_path;
};

// Closes the file when the scan command ends.
struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

// The entry count at which the abort callback of --stop-after answers "stop"; -1: never.
long g_stop_after = -1;

// Client abort callback: stops once the scan has read the requested number of entries (the
// read progress counter counts the directory entries scanned).
int stop_after_entries() {
    return g_stop_after >= 0 && IGES_ObserverUtil::readPhaseCount >= g_stop_after ? 1 : 0;
}

// Parses a non-negative decimal count; false for anything else.
bool parse_count(const char* text, long& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 0) return false;
    value = v;
    return true;
}

void print_header(const IGES_FILE_INFO& h) {
    std::printf("Sender: %s\n", h.sender_product_id);
    std::printf("Native system: %s\n", h.native_system_id);
    std::printf("Preprocessor: %s\n", h.preprocessor_version);
    std::printf("Units: flag %d, name %s, %g mm per unit\n", h.unit_flag, h.unit_name,
                get_ScaleFactor_From_IGESUnit(h.unit_flag));
    std::printf("Model scale: %g\n", h.model_scale);
    std::printf("Minimum resolution: %g\n", h.min_resolution);
    std::printf("IGES version: %s (flag %d)\n", iges_versionName(h.version_flag), h.version_flag);
}

int run_scan(int argc, char** argv) {
    const Command& command = *find_command("scan");
    if (argc == 3 && std::strcmp(argv[0], "--stop-after") == 0) {
        if (!parse_count(argv[1], g_stop_after)) return usage_error(command);
        iges_set_callback_function(stop_after_entries);
        argc -= 2;
        argv += 2;
    }
    if (argc != 1) return usage_error(command);
    const char* path = argv[0];

    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        std::fprintf(stderr, "kiges: %s: no such file\n", path);
        return kExitRefused;
    }
    if (!std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "kiges: %s: not a regular file\n", path);
        return kExitRefused;
    }
    FileCloser file{std::fopen(path, "rb")};
    if (!file.file) {
        std::fprintf(stderr, "kiges: %s: cannot open: %s\n", path, std::strerror(errno));
        return kExitRefused;
    }

    MessageLog log(path);
    if (log.path().empty()) {
        std::fprintf(stderr, "kiges: warning: cannot write the message log %s\n",
                     log.name().empty() ? "(no name)" : log.name().c_str());
    }
    trax_MesgMgr::PrintMesg(875, path);

    IGES_ObserverUtil::readPhaseCount = 0;
    iges_scan scan(file.file);
    scan.set_filename(path);
    iges_scan_infoHandle info;
    int roots = 0;
    IGES_FILE_INFO header;
    const int answer = scan.check_and_scan_file(info, roots, &header);

    const std::string log_note =
        log.path().empty() ? std::string() : " (messages in " + log.path() + ")";
    if (answer != 1 || !info.IsValid()) {
        free_scan_list(info);
        const char* why = answer == 6   ? "binary IGES file, not handled"
                          : answer == 7 ? "compressed ASCII IGES file, not handled"
                          : iges_isAborted() ? "scan stopped by the abort callback"
                                        : "not a readable IGES file";
        std::fprintf(stderr, "kiges: %s: %s%s\n", path, why, log_note.c_str());
        return kExitRefused;
    }

    std::printf("File: %s\n", path);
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
    if (!log.path().empty()) std::printf("\nMessage log: %s\n", log.path().c_str());
    return kExitOk;
}

// Checks that `path` names a regular file that can be read; answers kExitOk, or reports why
// not and answers kExitRefused.
int check_input(const char* path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        std::fprintf(stderr, "kiges: %s: no such file\n", path);
        return kExitRefused;
    }
    if (!std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "kiges: %s: not a regular file\n", path);
        return kExitRefused;
    }
    FileCloser file{std::fopen(path, "rb")};
    if (!file.file) {
        std::fprintf(stderr, "kiges: %s: cannot open: %s\n", path, std::strerror(errno));
        return kExitRefused;
    }
    return kExitOk;
}

// " (messages in LOG)" for an open message log, else "".
std::string log_note(const MessageLog& log) {
    return log.path().empty() ? std::string() : " (messages in " + log.path() + ")";
}

int run_read(int argc, char** argv) {
    if (argc != 1) return usage_error(*find_command("read"));
    const char* in = argv[0];
    if (const int refused = check_input(in)) return refused;
    MessageLog log(in);

    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    if (api_iges_read(ZEMOFilePath(in), 1, count, roots) != 1) {
        std::fprintf(stderr, "kiges: %s: not a readable IGES file%s\n", in, log_note(log).c_str());
        return kExitRefused;
    }
    // Roots by type, in ascending type order, each with its DE numbers in read order.
    std::map<int, std::vector<const iges_entity*>> byType;
    int invalid = 0;
    for (const iges_entityHandle& root : roots) {
        if (!root.IsValid()) continue;
        byType[root->entity_id()].push_back(root.get());
        if (!root->is_Valid()) ++invalid;
    }
    std::printf("File: %s\n\n%5s  %-32s %6s  %s\n", in, "Type", "Name", "Count",
                "DE numbers (* invalid)");
    for (const auto& [type, entities] : byType) {
        std::string numbers;
        for (const iges_entity* e : entities) {
            if (!numbers.empty()) numbers += ' ';
            numbers += std::to_string(e->DE_line());
            if (!e->is_Valid()) numbers += '*';
        }
        std::printf("%5d  %-32s %6zu  %s\n", type, iges_scan_info::type_name(type), entities.size(),
                    numbers.c_str());
    }
    std::printf("\nRoot entities: %d (%d valid, %d invalid)\n", roots.Count(), roots.Count() - invalid,
                invalid);
    if (!log.path().empty()) std::printf("Message log: %s\n", log.path().c_str());
    return kExitOk;
}

int run_copy(int argc, char** argv) {
    if (argc != 2) return usage_error(*find_command("copy"));
    const char* in = argv[0];
    const char* out = argv[1];
    if (const int refused = check_input(in)) return refused;
    MessageLog log(in);

    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    if (api_iges_read(ZEMOFilePath(in), 1, count, roots) != 1) {
        std::fprintf(stderr, "kiges: %s: not a readable IGES file%s\n", in, log_note(log).c_str());
        return kExitRefused;
    }
    int written = 0;
    if (api_iges_write(ZEMOFilePath(out), roots, written, 0) != 1) {
        std::fprintf(stderr, "kiges: %s: nothing written (%d root entities read)%s\n", out,
                     roots.Count(), log_note(log).c_str());
        return kExitRefused;
    }
    std::printf("Read %d root entities from %s\n", roots.Count(), in);
    std::printf("Wrote %d of them to %s\n", written, out);
    if (!log.path().empty()) std::printf("Message log: %s\n", log.path().c_str());
    return kExitOk;
}

// Parses a decimal int of at least `minimum`; false for anything else.
bool parse_int(const char* text, int minimum, int& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < minimum || v > 2147483647L) return false;
    value = static_cast<int>(v);
    return true;
}

int run_dump(int argc, char** argv) {
    const Command& command = *find_command("dump");
    int from = 0;
    int to = 0;
    if (argc != 3 || !parse_int(argv[1], 1, from) || !parse_int(argv[2], 0, to))
        return usage_error(command);
    const char* in = argv[0];
    if (const int refused = check_input(in)) return refused;
    MessageLog log(in);

    const std::string name = iges_dumpFileName(in, from);
    std::error_code ec;
    const bool existed = std::filesystem::exists(name, ec);
    const auto before = existed ? std::filesystem::last_write_time(name, ec)
                                : std::filesystem::file_time_type::min();
    if (!api_iges_dump(in, from, to)) {
        std::fprintf(stderr, "kiges: %s: dump failed%s\n", in, log_note(log).c_str());
        return kExitRefused;
    }
    const bool written = std::filesystem::exists(name, ec) &&
                         (!existed || std::filesystem::last_write_time(name, ec) != before);
    if (written)
        std::printf("Wrote %s\n", name.c_str());
    else
        std::printf("No root entity of %s has a directory entry in that range; nothing written\n",
                    in);
    if (!log.path().empty()) std::printf("Message log: %s\n", log.path().c_str());
    return kExitOk;
}

int run_geom(int argc, char** argv) {
    if (argc != 1) return usage_error(*find_command("geom"));
    const char* in = argv[0];
    if (const int refused = check_input(in)) return refused;
    MessageLog log(in);
    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    if (api_iges_read(ZEMOFilePath(in), 1, count, roots) != 1) {
        std::fprintf(stderr, "kiges: %s: not a readable IGES file%s\n", in, log_note(log).c_str());
        return kExitRefused;
    }
    std::printf("File: %s\n\n", in);
    kiges_printGeomReport(roots, stdout);
    if (!log.path().empty()) std::printf("Message log: %s\n", log.path().c_str());
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        run_help(0, nullptr);
        return kExitUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        return run_help(argc - 2, argv + 2);
    }
    // Play the host: start the engine (options to their defaults), diagnostic lines to stderr.
    ZEMOFileOutputStream sink(stderr);
    IGES_System::getSink().installOutputStream(&sink);
    IGES_System::Instance.startEngine();
    int status = kExitUsage;
    if (const Command* c = find_command(argv[1])) {
        status = c->run(argc - 2, argv + 2);
    } else {
        std::fprintf(stderr, "kiges: unknown command \"%s\" (see kiges --help)\n", argv[1]);
    }
    IGES_System::Instance.stopEngine();
    IGES_System::getSink().installOutputStream();
    return status;
}
