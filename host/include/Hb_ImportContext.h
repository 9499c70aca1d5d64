// The context of one import (a write, in the host's vocabulary): the document being written,
// the document the bodies come from, and the morph that takes the source's model space into
// the written one.
#pragma once

#include "ZEMOGeom.h"

class ZEMODocument;

/// Two documents and a morph, none owned. The first document is the one the translator
/// writes into (the IGES writer document), the second the source the host bodies come from;
/// their document types name the translation ("from>to" of the entity callbacks). The morph
/// is the identity unless the host gives one; the writer applies units itself when it
/// finishes, so the host's import driver passes the identity.
class Hb_ImportContext {
public:
    Hb_ImportContext(ZEMODocument* target, ZEMODocument* source, const ZEMOMorph3D& morph = ZEMOMorph3D())
        : m_first(target), m_second(source), m_morph(morph)
    {
    }

    ZEMODocument* GetFirstDocument() const { return m_first; }
    ZEMODocument* GetSecondDocument() const { return m_second; }
    const ZEMOMorph3D& GetMorph() const { return m_morph; }

private:
    ZEMODocument* m_first;
    ZEMODocument* m_second;
    ZEMOMorph3D m_morph;
};
