// kiges: the command-line driver of the IGES translator library.
//
// Each command is one row of the command table: its name, its usage line, a
// one-line summary and the function that runs it with the arguments after the
// command name. A command answers the process exit status: 0 on success, 1 when
// the file is missing or refused, 2 for a usage error.
#include "iges_file_info.h"
#include "iges_scan.h"
#include "iges_scan_info.h"
#include "trax_mesg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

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

const Command kCommands[] = {
    {"help", "kiges --help", "show the commands", run_help},
    {"scan", "kiges scan FILE",
     "check and scan an IGES file: section line counts, delimiters, line ending and the "
     "number of entities of each type",
     run_scan},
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
    for (const Command& c : kCommands) std::printf("  %-18s %s\n", c.usage, c.summary);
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

int run_scan(int argc, char** argv) {
    if (argc != 1) return usage_error(*find_command("scan"));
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
                                        : "not a readable IGES file";
        std::fprintf(stderr, "kiges: %s: %s%s\n", path, why, log_note.c_str());
        return kExitRefused;
    }

    std::printf("File: %s\n", path);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        run_help(0, nullptr);
        return kExitUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        return run_help(argc - 2, argv + 2);
    }
    if (const Command* c = find_command(argv[1])) return c->run(argc - 2, argv + 2);
    std::fprintf(stderr, "kiges: unknown command \"%s\" (see kiges --help)\n", argv[1]);
    return kExitUsage;
}
