/*
 * Defines the program-wide, changeable IGES settings with their starting values: millimetres, idle
 * status, three tolerances, and no known sending or receiving system.
 */
#include "IGES_Def.h"

IGES_Def::IGES_UNIT IGES_Def::unit_id = IGES_Def::UNIT_MILLIMETRE;
IGES_Def::STATUS IGES_Def::current_status = IGES_Def::STATUS_IDLE;
double IGES_Def::tolerance = 0.01;
double IGES_Def::geomtolerance = 0.001;
double IGES_Def::surftolerance = 0.1;
IGES_Def::SENDING_SYSTEM IGES_Def::sending_system_id = IGES_Def::SENDING_UNKNOWN;
double IGES_Def::sending_system_version = 0.0;
IGES_Def::RECEIVING_SYSTEM IGES_Def::receiving_sysytem_id = IGES_Def::RECEIVING_NONE;
