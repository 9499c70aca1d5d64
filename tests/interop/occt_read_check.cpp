// Reads every IGES file that the sample round trip kept (<name>.igs beside <name>.types, which
// lists "<type> <count>" for the directory entries the file was written with) with the IGES
// reader of Open CASCADE, an independent implementation, and checks that each file loads without
// a failure and that the loaded model holds as many entities of each type as were written.
//
//   occt_read_check <folder>
//
// Prints one line per file (with the number of roots the reader would transfer, for
// information) and a closing count; exits 0 when every file passed, 1 when one did
// not, 2 on bad usage or an empty folder. Built only by tests/interop/run.sh, never part of the
// library.
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TypeCounts = std::map<int, int>;

std::string countsText(const TypeCounts& counts)
{
    std::ostringstream text;
    for (const auto& c : counts)
        text << (text.tellp() > 0 ? " " : "") << c.first << ":" << c.second;
    return text.str();
}

bool readExpected(const std::string& path, TypeCounts& counts)
{
    std::ifstream in(path);
    int type = 0;
    int count = 0;
    while (in >> type >> count)
        counts[type] += count;
    return in.eof() && !counts.empty();
}

/// Checks one file; answers true when it passed and prints why when it did not.
bool checkFile(const std::string& igs, const std::string& types, const std::string& name)
{
    TypeCounts expected;
    if (!readExpected(types, expected)) {
        std::cout << "interop: FAIL " << name << ": cannot read " << types << "\n";
        return false;
    }

    IGESControl_Reader reader;
    const IFSelect_ReturnStatus status = reader.ReadFile(igs.c_str());
    if (status != IFSelect_RetDone) {
        std::cout << "interop: FAIL " << name << ": ReadFile answered " << int(status) << "\n";
        return false;
    }
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    if (model.IsNull()) {
        std::cout << "interop: FAIL " << name << ": no IGES model\n";
        return false;
    }

    bool ok = true;
    const Interface_CheckIterator checks = reader.WS()->ModelCheckList();
    if (!checks.IsEmpty(Standard_True)) {
        for (checks.Start(); checks.More(); checks.Next()) {
            const Handle(Interface_Check)& check = checks.Value();
            for (Standard_Integer i = 1; i <= check->NbFails(); ++i)
                std::cout << "interop: FAIL " << name << ": entity " << checks.Number() << ": "
                          << check->CFail(i) << "\n";
        }
        ok = false;
    }

    TypeCounts loaded;
    int errors = 0;
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        if (model->IsErrorEntity(i))
            ++errors;
        const Handle(IGESData_IGESEntity) entity = model->Entity(i);
        if (!entity.IsNull())
            ++loaded[entity->TypeNumber()];
    }
    if (errors != 0) {
        std::cout << "interop: FAIL " << name << ": " << errors << " entities did not load\n";
        ok = false;
    }
    if (loaded != expected) {
        std::cout << "interop: FAIL " << name << ": entity types differ\n"
                  << "    written " << countsText(expected) << "\n"
                  << "    loaded  " << countsText(loaded) << "\n";
        ok = false;
    }
    if (ok)
        std::cout << "interop: ok   " << name << " (" << model->NbEntities() << " entities: "
                  << countsText(loaded) << "; " << reader.NbRootsForTransfer()
                  << " roots for transfer)\n";
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: occt_read_check <folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> stems;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string file = entry->d_name;
            if (file.size() > 4 && file.compare(file.size() - 4, 4, ".igs") == 0)
                stems.push_back(file.substr(0, file.size() - 4));
        }
        closedir(dir);
    }
    std::sort(stems.begin(), stems.end());
    if (stems.empty()) {
        std::cerr << "occt_read_check: no .igs file in " << folder << "\n";
        return 2;
    }

    // The reader's own trace messages would drown the report.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));

    int passed = 0;
    int failed = 0;
    for (const std::string& stem : stems) {
        const std::string base = folder + "/" + stem;
        if (checkFile(base + ".igs", base + ".types", stem + ".igs"))
            ++passed;
        else
            ++failed;
    }
    std::cout << "interop: " << passed << " of " << (passed + failed)
              << " files load in Open CASCADE as written\n";
    return failed == 0 ? 0 : 1;
}
