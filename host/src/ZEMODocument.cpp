#include "ZEMODocument.h"

ZEMOArchitectureFunction ZEMOArchitecture_fct = nullptr;
ZEMOArchitectureFunction ZEMOArchitecture_fctBackup = nullptr;
