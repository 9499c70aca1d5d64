// Compares IGES files with their copies made by `kiges copy`, through the IGES reader of Open
// CASCADE, an independent implementation: each original and its copy are read and transferred
// to shapes, and the check compares
//
//   - the entities loaded, by type,
//   - the numbers of distinct faces, edges and shells of the transferred shapes,
//   - their bounding boxes, within a relative 1e-6 of the original box's size,
//
// and fails on any difference that the table of deliberate differences does not name. The
// copy must also load with no failure and no entity in error.
//
//   occt_read_check [--differences TABLE] ORIGINAL COPY [ORIGINAL COPY ...]
//
// A COPY of "-" means kiges wrote no copy: that passes only when the original transfers no
// shape and holds nothing the table does not excuse.
//
// The table has one row per line, "FILE QUANTITY EXPECTED REASON...": FILE is the original's
// last path component or "*" for every file; QUANTITY is an entity type number, "faces",
// "edges", "shells", "box" or "*" for every quantity; EXPECTED is "dropped" (the copy has none), "fewer", "more" or
// "any" (a difference either way). "#" starts a comment. Rows that no file used are listed at
// the end, so that a row that is no longer needed is noticed.
//
// Prints one line per file and a closing count; exits 0 when every file passed, 1 when one did
// not, 2 on bad usage. Built only by tests/interop/run.sh, never part of the library.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// What Open CASCADE makes of one file.
struct Model {
    bool loaded = false;
    std::string failure;             ///< why the file did not load, or its first check failure
    int failedChecks = 0;            ///< check failures of the loaded model
    int errorEntities = 0;           ///< entities in error
    std::map<int, int> types;        ///< loaded entities by type
    int faces = 0;
    int edges = 0;
    int shells = 0;
    bool hasBox = false;
    double box[6] = {0, 0, 0, 0, 0, 0}; ///< xmin, ymin, zmin, xmax, ymax, zmax
};

int distinct(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
    TopTools_IndexedMapOfShape map;
    if (!shape.IsNull())
        TopExp::MapShapes(shape, kind, map);
    return map.Extent();
}

Model readModel(const std::string& path)
{
    Model m;
    IGESControl_Reader reader;
    const IFSelect_ReturnStatus status = reader.ReadFile(path.c_str());
    if (status != IFSelect_RetDone) {
        m.failure = "ReadFile answered " + std::to_string(int(status));
        return m;
    }
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    if (model.IsNull()) {
        m.failure = "no IGES model";
        return m;
    }
    m.loaded = true;
    const Interface_CheckIterator checks = reader.WS()->ModelCheckList();
    for (checks.Start(); checks.More(); checks.Next()) {
        const Handle(Interface_Check)& check = checks.Value();
        for (Standard_Integer i = 1; i <= check->NbFails(); ++i) {
            if (m.failedChecks++ == 0)
                m.failure = "entity " + std::to_string(checks.Number()) + ": " + check->CFail(i);
        }
    }
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        if (model->IsErrorEntity(i))
            ++m.errorEntities;
        const Handle(IGESData_IGESEntity) entity = model->Entity(i);
        if (!entity.IsNull())
            ++m.types[entity->TypeNumber()];
    }

    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    m.faces = distinct(shape, TopAbs_FACE);
    m.edges = distinct(shape, TopAbs_EDGE);
    m.shells = distinct(shape, TopAbs_SHELL);
    if (!shape.IsNull()) {
        Bnd_Box box;
        // The box of the geometry itself: the shapes' tolerances, which the reader derives
        // from the file's resolution, are left out.
        BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
        if (!box.IsVoid()) {
            m.hasBox = true;
            box.Get(m.box[0], m.box[1], m.box[2], m.box[3], m.box[4], m.box[5]);
        }
    }
    return m;
}

struct Row {
    std::string file;
    std::string quantity;
    std::string expected;
    std::string reason;
    int line = 0;
    bool used = false;
};

bool readTable(const std::string& path, std::vector<Row>& rows)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        const std::size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        std::istringstream fields(text);
        Row row;
        if (!(fields >> row.file))
            continue;
        fields >> row.quantity >> row.expected;
        std::getline(fields >> std::ws, row.reason);
        row.line = line;
        static const char* const kinds[] = {"dropped", "fewer", "more", "any"};
        if (row.reason.empty() ||
            std::find(std::begin(kinds), std::end(kinds), row.expected) == std::end(kinds)) {
            std::cerr << path << ":" << line << ": expected FILE QUANTITY "
                      << "dropped|fewer|more|any REASON\n";
            return false;
        }
        rows.push_back(row);
    }
    return true;
}

std::string lastComponent(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Compares one quantity; answers true when it agrees or the table excuses the difference
/// (noting the row's reason), and prints the difference otherwise.
class Comparison {
public:
    Comparison(std::vector<Row>& rows, std::string name) : m_rows(rows), m_name(std::move(name)) {}

    void count(const std::string& quantity, int original, int copy)
    {
        if (original == copy)
            return;
        if (const Row* row = excuse(quantity, original, copy)) {
            note(row, quantity + " " + std::to_string(original) + "->" + std::to_string(copy));
            return;
        }
        m_failures.push_back(quantity + ": original " + std::to_string(original) + ", copy " +
                             std::to_string(copy));
    }

    void box(const Model& original, const Model& copy)
    {
        if (!original.hasBox && !copy.hasBox)
            return;
        std::string difference;
        if (original.hasBox != copy.hasBox) {
            difference = original.hasBox ? "the copy has no box" : "only the copy has a box";
        } else {
            double size = 0.0;
            for (int k = 0; k < 3; ++k)
                size = std::max(size, original.box[k + 3] - original.box[k]);
            const double tolerance = 1e-6 * std::max(size, 1e-12);
            double worst = 0.0;
            for (int k = 0; k < 6; ++k)
                worst = std::max(worst, std::fabs(original.box[k] - copy.box[k]));
            if (worst > tolerance) {
                std::ostringstream text;
                text.precision(9);
                text << "box differs by " << worst << " (size " << size << "): original "
                     << boxText(original) << ", copy " << boxText(copy);
                difference = text.str();
            }
        }
        if (difference.empty())
            return;
        if (const Row* row = excuse("box", 0, 0)) {
            note(row, "box");
            return;
        }
        m_failures.push_back(difference);
    }

    void failure(const std::string& text) { m_failures.push_back(text); }
    bool passed() const { return m_failures.empty(); }
    const std::vector<std::string>& failures() const { return m_failures; }
    /// The excused differences, one line per table row: "QUANTITY A->B, ... (reason)".
    std::vector<std::string> notes() const
    {
        std::vector<std::string> lines;
        for (const auto& n : m_notes)
            lines.push_back(n.second + " (" + n.first->reason + ")");
        return lines;
    }

private:
    void note(const Row* row, const std::string& text)
    {
        for (auto& n : m_notes)
            if (n.first == row) {
                n.second += ", " + text;
                return;
            }
        m_notes.emplace_back(row, text);
    }

    static std::string boxText(const Model& m)
    {
        std::ostringstream text;
        text.precision(9);
        text << "(" << m.box[0] << " " << m.box[1] << " " << m.box[2] << ")-(" << m.box[3]
             << " " << m.box[4] << " " << m.box[5] << ")";
        return text.str();
    }

    const Row* excuse(const std::string& quantity, int original, int copy)
    {
        for (Row& row : m_rows) {
            if ((row.file != "*" && row.file != m_name) ||
                (row.quantity != "*" && row.quantity != quantity))
                continue;
            const bool fits = row.expected == "any" ||
                              (row.expected == "dropped" && copy == 0) ||
                              (row.expected == "fewer" && copy < original) ||
                              (row.expected == "more" && copy > original);
            if (fits) {
                row.used = true;
                return &row;
            }
        }
        return nullptr;
    }

    std::vector<Row>& m_rows;
    std::string m_name;
    std::vector<std::string> m_failures;
    std::vector<std::pair<const Row*, std::string>> m_notes;
};

/// Checks one original and its copy; answers true when they agree.
bool checkPair(const std::string& original, const std::string& copy, std::vector<Row>& rows)
{
    const std::string name = lastComponent(original);
    Comparison compare(rows, name);
    const Model a = readModel(original);
    const Model b = copy == "-" ? Model() : readModel(copy);
    if (!a.loaded) {
        // Nothing to compare with: the original itself is beyond the reference reader.
        std::cout << "interop: skip " << name << ": Open CASCADE cannot read the original ("
                  << a.failure << ")\n";
        return true;
    }
    if (copy != "-") {
        if (!b.loaded)
            compare.failure("the copy does not load: " + b.failure);
        if (b.failedChecks > a.failedChecks)
            compare.failure("the copy has " + std::to_string(b.failedChecks) +
                            " check failures (the original " + std::to_string(a.failedChecks) +
                            "), first: " + b.failure);
        if (b.errorEntities > a.errorEntities)
            compare.failure(std::to_string(b.errorEntities) + " entities of the copy in error");
    }
    std::map<int, int> types = a.types;
    for (const auto& t : b.types)
        types.emplace(t.first, 0);
    for (const auto& t : types) {
        const auto inCopy = b.types.find(t.first);
        compare.count(std::to_string(t.first), t.second,
                      inCopy == b.types.end() ? 0 : inCopy->second);
    }
    compare.count("faces", a.faces, b.faces);
    compare.count("edges", a.edges, b.edges);
    compare.count("shells", a.shells, b.shells);
    compare.box(a, b);

    if (compare.passed()) {
        std::cout << "interop: ok   " << name << " (" << a.faces << " faces, " << a.edges
                  << " edges, " << a.shells << " shells)";
        for (const std::string& note : compare.notes())
            std::cout << "\n    known: " << note;
        std::cout << "\n";
        return true;
    }
    std::cout << "interop: FAIL " << name << (copy == "-" ? " (kiges wrote no copy)" : "") << "\n";
    for (const std::string& f : compare.failures())
        std::cout << "    " << f << "\n";
    for (const std::string& note : compare.notes())
        std::cout << "    known: " << note << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<Row> rows;
    std::string table;
    if (args.size() >= 2 && args[0] == "--differences") {
        table = args[1];
        if (!readTable(table, rows)) {
            std::cerr << "occt_read_check: cannot read the table " << table << "\n";
            return 2;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args.size() % 2 != 0) {
        std::cerr << "usage: occt_read_check [--differences TABLE] ORIGINAL COPY "
                     "[ORIGINAL COPY ...]\n";
        return 2;
    }

    // The reader's own trace messages would drown the report.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));

    int passed = 0;
    int failed = 0;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (checkPair(args[i], args[i + 1], rows))
            ++passed;
        else
            ++failed;
    }
    for (const Row& row : rows)
        if (!row.used)
            std::cout << "interop: note: " << table << ":" << row.line << " (" << row.file << " "
                      << row.quantity << " " << row.expected << ") was not needed\n";
    std::cout << "interop: " << passed << " of " << (passed + failed)
              << " files and their copies agree in Open CASCADE\n";
    return failed == 0 ? 0 : 1;
}
