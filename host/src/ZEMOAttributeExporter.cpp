/*
 * Answers every attribute query with kAttributeNotGiven, so a caller learns that there is no
 * colour, layer, name or other attribute to use.
 */
#include "ZEMOAttributeExporter.h"

// The entity pointer is ignored and the output keeps whatever the caller put there, so test the
// result before reading it; the other queries follow the same rule.
ZEMIResult ZEMOAttributeExporter::GetColor(void*, ZEMORGBColor&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetLayer(void*, int&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetLabel(void*, ZEMOString&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetLineThickness(void*, double&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetTransparency(void*, double&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetVisibility(void*, bool&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetEntityName(void*, ZEMOString&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetLineFont(void*, int&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetLineStyleName(void*, ZEMOString&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetLineWeight(void*, int&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::GetMaterialName(void*, ZEMOString&) { return kAttributeNotGiven; }
ZEMIResult ZEMOAttributeExporter::IsBSplineSurface(void*, bool&) { return kAttributeNotGiven; }
