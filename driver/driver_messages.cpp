// Message log and message counts of the driver.
#include "driver_messages.h"

#include "IGES_System.h"
#include "trax_mesg.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace kiges_driver {

namespace {

/// Distinct texts listed one by one; beyond this, messages are listed by number.
constexpr std::size_t kListed = 10;

// One line of the summary. The same struct serves both groupings, so when grouped by number the
// severity and text are those of the first message with that number.
struct Kind {
    int severity;
    int id;
    std::string text; ///< the first text met
    int count = 0;
};

struct Counts {
    bool quiet = false;
    int errors = 0;
    int warnings = 0;
    std::vector<Kind> texts;   ///< by text, in the order met
    std::vector<Kind> numbers; ///< by message number, in the order met
};

// A local static is built on first use, so a message arriving early still finds the counts ready.
Counts& counts()
{
    static Counts c;
    return c;
}

// The caller's test decides what counts as the same message. The search is linear, which keeps the
// entries in the order they were first met.
template <class Same>
void tally(std::vector<Kind>& kinds, const traxMesg& message, Same same)
{
    for (Kind& k : kinds)
        if (same(k)) {
            ++k.count;
            return;
        }
    kinds.push_back(Kind{message.severity, message.id, message.text.c_str(), 1});
}

// Severities of 0 and below count as errors and 1 as a warning; higher ones are passed on to the
// log uncounted. While quiet, a message is neither counted nor logged.
int countAndLog(const traxMesg& message)
{
    Counts& c = counts();
    if (c.quiet)
        return 0;
    if (message.severity <= 0)
        ++c.errors;
    else if (message.severity == 1)
        ++c.warnings;
    if (message.severity <= 1) {
        const std::string text = message.text.c_str();
        // Both groupings are kept because the choice between them depends on the final number of
        // distinct texts.
        tally(c.texts, message, [&](const Kind& k) { return k.text == text; });
        tally(c.numbers, message, [&](const Kind& k) { return k.id == message.id; });
    }
    return trax_mesg_callback(message);
}

const char* severityName(int severity)
{
    return severity < 0 ? "FATAL ERROR" : severity == 0 ? "ERROR" : "Warning";
}

std::string plural(int n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::filesystem::path resolved(const std::string& path)
{
    std::error_code ec;
    // This form accepts a path whose last parts do not exist yet, as with a log still to be
    // created.
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        p = std::filesystem::absolute(path, ec).lexically_normal();
    return p;
}

} // namespace

void installMessageCounter()
{
    trax_MesgMgr::InitDatMesg(countAndLog);
}

// The previous state is saved before it is changed, so nested objects work: the inner one restores
// quiet, the outer one the original setting.
QuietMessages::QuietMessages()
    : m_before(counts().quiet), m_sink(IGES_System::getSink().stream())
{
    counts().quiet = true;
    IGES_System::getSink().installOutputStream();
}

QuietMessages::~QuietMessages()
{
    counts().quiet = m_before;
    IGES_System::getSink().installOutputStream(m_sink);
}

int errorCount()
{
    return counts().errors;
}

int warningCount()
{
    return counts().warnings;
}

void printMessageSummary()
{
    const Counts& c = counts();
    std::printf("Messages: %s, %s\n", plural(c.errors, "error").c_str(),
                plural(c.warnings, "warning").c_str());
    if (c.texts.size() <= kListed) {
        for (const Kind& k : c.texts)
            std::printf("  %6d x (%s): %s\n", k.count, severityName(k.severity), k.text.c_str());
        return;
    }
    std::size_t shown = 0;
    for (const Kind& k : c.numbers) {
        // With 12 numbers, ten are printed and the eleventh pass prints "and 2 more" and stops.
        if (shown++ == kListed) {
            std::printf("  and %zu more kinds of message (see the log)\n",
                        c.numbers.size() - kListed);
            break;
        }
        std::printf("  %6d x message %d (%s), such as: %s\n", k.count, k.id,
                    severityName(k.severity), k.text.c_str());
    }
}

MessageLog::MessageLog(const std::string& name)
{
    init_trax_mesg_file(name.c_str());
    // The path stays empty without an open log, and the destructor then closes nothing.
    if (!getLogFileName())
        return;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(name, ec);
    m_path = ec ? name : full.lexically_normal().string();
}

MessageLog::~MessageLog()
{
    if (!m_path.empty())
        close_trax_mesg_file(false);
}

bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // Equivalence needs files that exist, so otherwise the resolved paths are compared.
    if (std::filesystem::equivalent(a, b, ec) && !ec)
        return true;
    return resolved(a) == resolved(b);
}

std::string defaultLogName(const std::string& input, const std::vector<std::string>& others)
{
    char* text = nullptr;
    const int writable = make_iges_logfile_name(input.c_str(), &text);
    std::string name = text ? text : "";
    delete[] text;
    if (name.empty())
        return name;
    bool renamed = false;
    // A new name may clash with one already checked, so the list is gone through again until a
    // pass finds no clash. With "a.log" and "a.log.log" taken, "a.log" ends as "a.log.log.log".
    for (bool clash = true; clash;) {
        clash = false;
        for (const std::string& other : others)
            if (!other.empty() && sameFile(name, other)) {
                name += ".log";
                clash = renamed = true;
            }
    }
    // The writable result concerned the first name, so a changed name is returned regardless of
    // it; otherwise an empty string means no log name.
    return writable == 1 || renamed ? name : std::string();
}

} // namespace kiges_driver
