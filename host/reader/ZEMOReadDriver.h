// The host's read driver: what a host does to read a file through a translator library.
//
// It is host code, outside the translator: it loads the library with dlopen, finds the
// translator's four entry points by name (ZEMOIgesCreateReaderDocument,
// ZEMOIgesCreateWriterDocument, ZEMOIgesLoader, ZEMOIgesUnloader) and then talks to the
// translator only through the host's own classes (documents, representations, the B-rep and
// attribute exporters). One read, in order:
//   1. load the library and find the entry points; run the loader;
//   2. register the library's factories under "Iges" and make a reader document through a
//      document factory, with a converter as its translation context (the converter holds it
//      as its input document);
//   3. attach the file: a path through Load with a handle (the header is read there), a
//      stream through SetSaveName;
//   4. ask for the "BRep" representation and set its options: the translator's defaults
//      (InitializeOptions), the user options by name, then the reader options (SetOptions);
//   5. pre-process, which answers 0 (bodies read), 2 (nothing to translate) or a failure;
//   6. take the unit and the file information, then walk every body by its kind through every
//      row of the exporter: solids through lumps, shells, faces, loops, coedges, edges and
//      vertices; sheets through their trimmed faces and the same rows below; wires through
//      their wire edges and wire vertices; point bodies through their dot vertices. Every
//      curve, parameter curve and surface met is evaluated (finite points expected) and every
//      attribute is asked of every object met;
//   7. the assembly walk (WalkAssemblies, which derived drivers may replace): the tree
//      through "NewAssembly", then through "OldAssembly", and whether both are the same
//      (ZEMOAssemblyWalk.h);
//   8. AfterWalks, with the document still held: nothing here; a derived driver uses the
//      document read (the conversion writes it);
//   9. release the representation and the document, run the unloader and unload.
//
// Counting conventions: every object is counted once per body however often the walk meets
// it (pointers are compared). A body's edges are those met through its coedges and its
// edge rows; its vertices the start and end vertices of those edges and the vertices of its
// degenerate loops. A wire counts its wire edges and wire vertices (and the end vertices of
// its wire edges), a point body its dot vertices.
//
// The library: by default the loaded shared object that defines the translator's entry points
// (the stand-in host is built into the translator library, so the program that links the host
// has it loaded already and loading it again only raises its count).
#pragma once

#include "ZEMIResult.h"
#include "ZEMOAssemblyWalk.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ZEMODocument;

/// What the walk counted, for one body or summed over all.
struct ZEMOReadCounts {
    long lumps = 0, shells = 0, faces = 0, loops = 0, coedges = 0, edges = 0, vertices = 0;
    long wireEdges = 0, wireVertices = 0, dotVertices = 0;
    void add(const ZEMOReadCounts& other);
};

/// A region of a body's envelope (GetEnvelopeFromBody), when the settings ask for it.
struct ZEMOWalkedRegion {
    /// The surface's kind (Hb_SurfaceType3::Enum); -1 without a surface.
    int surfaceKind = -1;
    /// Per contour, the domain (low, high) of each jordon's arc.
    std::vector<std::vector<std::pair<double, double>>> contours;
};

/// One body as the walk met it.
struct ZEMOWalkedBody {
    enum Kind : int { Solid = 0, Sheet = 1, Wire = 2, Points = 3, Unknown = 4 };
    Kind kind = Unknown;
    /// The exporter's body identifier (0 but for sheets).
    int identifier = 0;
    /// The body's name from the attribute exporter; empty when it gives none.
    std::string name;
    ZEMOReadCounts counts;
    /// The body's envelope (filled when ZEMOReadSettings::envelope is set).
    std::vector<ZEMOWalkedRegion> envelope;
};

/// The outcome of one read.
struct ZEMOReadReport {
    enum Status : int {
        Read = 0,               ///< bodies read and walked
        NothingToTranslate = 2, ///< the read succeeded and kept nothing
        Failed = 1              ///< see `error`
    };
    Status status = Failed;
    /// One line saying why a read failed; empty otherwise.
    std::string error;
    /// The unit of the document (name and millimetres per unit).
    std::string unitName;
    double unitScale = 1.0;
    /// The file information, key and value, in the order of FileInformationKeys().
    std::vector<std::pair<std::string, std::string>> fileInformation;
    std::vector<ZEMOWalkedBody> bodies;
    ZEMOReadCounts totals;
    /// Points evaluated on curves, parameter curves and surfaces, and those not finite.
    long points = 0;
    long badPoints = 0;
    /// Attribute questions asked, and those the translator answered.
    long attributeQuestions = 0;
    long attributeAnswers = 0;
    /// Bodies by kind (indexed by ZEMOWalkedBody::Kind).
    int byKind[5] = {0, 0, 0, 0, 0};
    /// The assembly tree as walked through "NewAssembly" and through "OldAssembly" (empty
    /// for a file without assemblies), and whether the two walks gave the same tree (when
    /// not, `assemblyDifference` says where).
    ZEMOAssemblyWalk assemblies;
    ZEMOAssemblyWalk oldAssemblies;
    bool assemblyWalksAgree = true;
    std::string assemblyDifference;
};

/// How the driver sets up the read.
struct ZEMOReadSettings {
    /// User options by name, the values as text: "true" and "false" give booleans, a decimal
    /// integer an integer, another number a real, anything else a text.
    std::vector<std::pair<std::string, std::string>> userOptions;
    /// Run after the representation's options are set and before pre-process (the place for
    /// translator-side settings of the caller); answers "" to go on, else the error line.
    std::function<std::string()> afterOptions;
    /// Whether each body's envelope is walked too (its regions, contours and jordons).
    bool envelope = false;
};

class ZEMOReadDriver {
public:
    /// A driver of the translator library at `library`.
    explicit ZEMOReadDriver(std::string library = DefaultLibrary());
    virtual ~ZEMOReadDriver() = default;
    ZEMOReadDriver(const ZEMOReadDriver&) = delete;
    ZEMOReadDriver& operator=(const ZEMOReadDriver&) = delete;

    /// The loaded shared object that defines ZEMOIgesCreateReaderDocument; empty when none.
    static std::string DefaultLibrary();
    /// The file-information keys the driver asks, in order.
    static const std::vector<std::string>& FileInformationKeys();

    /// Reads the file at `path`.
    ZEMOReadReport Read(const std::string& path, const ZEMOReadSettings& settings = {});
    /// Reads the open `stream` (not closed).
    ZEMOReadReport Read(FILE* stream, const ZEMOReadSettings& settings = {});

protected:
    /// The assembly walk: called after the body walk, with the reader document still held and
    /// the "BRep" representation pre-processed. The base walks the assemblies through both
    /// interfaces and compares the trees (placements within 1e-9).
    virtual void WalkAssemblies(ZEMODocument& document, ZEMOReadReport& report);
    /// Called after both walks, with the reader document still held and its "BRep"
    /// representation pre-processed; the base does nothing.
    virtual void AfterWalks(ZEMODocument& document, ZEMOReadReport& report);

private:
    ZEMOReadReport run(const std::string& path, FILE* stream, const ZEMOReadSettings& settings);
    std::string m_library;
};
