// list_roots IN OUT: reads the IGES file IN, lists its root entities, reports the library's
// errors and warnings on stderr, and writes the roots to the new IGES file OUT. The README's
// quick start shows these same calls.
#include "IGES_System.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_entity.h"
#include "iges_options.h"
#include "iges_scan_info.h"
#include "trax_mesg.h"

#include <cstdio>

// Receives every numbered message of the library; severity -1 fatal, 0 error, 1 warning,
// 2 information.
int on_message(const traxMesg& message)
{
    if (message.severity <= 1)
        std::fprintf(stderr, "kiges message %d: %s\n", message.id, message.text.c_str());
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: list_roots IN OUT\n");
        return 2;
    }
    IGES_System::Instance.startEngine();  // start the translator, as a host does
    trax_MesgMgr::InitDatMesg(on_message);
    iges_options::set_ir_read_FreePoint(1);  // also read the points nothing references

    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    if (api_iges_read(ZEMOFilePath(argv[1]), 0, count, roots) != 1) {
        std::fprintf(stderr, "%s: not read\n", argv[1]);
        return 1;
    }
    for (const iges_entityHandle& root : roots)
        std::printf("DE %d: type %d form %d, %s%s\n", root->DE_line(), root->entity_id(),
                    root->form(), iges_scan_info::type_name(root->entity_id()),
                    root->is_Valid() ? "" : " (invalid)");

    int written = 0;
    if (api_iges_write(ZEMOFilePath(argv[2]), roots, written, 0) != 1) {
        std::fprintf(stderr, "%s: not written\n", argv[2]);
        return 1;
    }
    std::printf("%d roots read, %d written\n", roots.Count(), written);
    IGES_System::Instance.stopEngine();
    return 0;
}
