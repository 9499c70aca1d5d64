#include "IGES_System.h"

IGES_System IGES_System::Instance;

IGES_System::IGES_System() : Hb_Engine("Kiges") {}

IGES_System::~IGES_System() = default;
