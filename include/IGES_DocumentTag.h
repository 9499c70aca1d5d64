// The IGES document the host holds for one translation: a reader or a writer.
//
// The host gets a document from the factories of IGES_Loader.h and owns it through its
// reference count. A reader document drives the whole read: it opens the attached file, has
// the file core read the entities, takes the file's unit and turns every root entity into body
// tags, which it keeps for the reading representations. A document owns the Global-section
// record of its file once a load has allocated one; that record always starts from the
// defaults of every field, so a read that stops before the Global section leaves a defined
// record.
//
// Result codes: 0 success, 2 a read that succeeded and gave nothing to translate, 0x1000001 a
// unit that is not an IGES unit, 0x1000002 a failed read, 0x1000004 an unknown key or
// representation type, 0x100000d a file that cannot be opened for its header.
#pragma once

#include "Hb_String.h"
#include "Hb_Unit.h"
#include "IGES_AssemblyHandles.h"
#include "IGES_BodyTag.h"
#include "ZEMIResult.h"
#include "ZEMODocument.h"
#include "ZEMODynamicArray.h"
#include "ZEMOFileHandle.h"
#include "ZEMOHashMap.h"
#include "ZEMORepType.h"
#include "iges_subfigdef_308.h"
#include "iges_entityHandle.h"
#include "iges_surfacetag.h"

#include <cstdio>
#include <string>

struct IGES_FILE_INFO;
class iges_associate_402Handle;
class iges_subfiginst_408Handle;
struct TRAX_CallbackStr;
class ZEMOFilePath;
class ZEMOStreamFormatter;
class ZEMOExportRepresentation;
class ZEMOImportRepresentation;

class IGES_DocumentTag : public ZEMODocument {
public:
    /// A document with both the reader and the writer flag left false (a temporary part
    /// document of an assembly write).
    IGES_DocumentTag();
    /// A reader document (reader true, writer false) or a writer document (false, true); a
    /// writer document empties the attribute importer's colour cache.
    IGES_DocumentTag(bool reader, bool writer);
    /// Releases the root assemblies (IGES_AssemblyTag::release) and empties the assembly maps
    /// (neither for a document that borrows its content), frees the header record and drops
    /// the assemblies and bodies (the replaced solids included).
    ~IGES_DocumentTag() override;
    IGES_DocumentTag(const IGES_DocumentTag&) = delete;
    IGES_DocumentTag& operator=(const IGES_DocumentTag&) = delete;

    // ---- Reading -------------------------------------------------------------------------------

    /// Reads the file the host attached (its path, else its stream; a stream the host gave
    /// stays open). Answers 0 after a read that succeeded, 0x1000002 when there is no file,
    /// it cannot be opened or the read fails. A read that succeeded with nothing kept answers 2.
    ZEMIResult Load();
    /// Attaches `file` and reads only its header (no entity is built); the type is not used.
    /// A path answers 0, or 0x100000d when it cannot be opened; a stream answers 0; no file
    /// answers 0x1000002. A document that has a header record already keeps it and answers 0.
    ZEMIResult Load(const ZEMOFileHandle& file, FileType type) override;
    /// Answers 0: the read starts with preProcess.
    ZEMIResult PreProcess() override { return 0; }
    /// The full read of an open stream: entities, unit and the bodies of every root. `read`
    /// false reads nothing and answers false. Answers whether the file was read; a read that
    /// fails keeps the bodies the document had.
    bool load(FILE* stream, bool read, const char* fileName);
    /// The read on first use. A document that already holds bodies answers 0 and reads nothing.
    /// Otherwise it reads (every exception caught: 0x1000002), fires the conversion summary
    /// with the bodies, and answers Load's result; a read that succeeded with nothing kept
    /// reports "No Entity to Translate" and answers 2. A read that failed answers 0x1000002
    /// and a later call reads again.
    ZEMIResult preProcess();
    /// The read of the file at `path` without a host: attaches it, reads it, answers whether
    /// the read succeeded; a path that cannot be opened prints message 822 and answers false.
    bool read(const char* path, bool unused = false);
    /// Diagnostic: writes the entity summary of the file at `path` to the message log `log`
    /// (no entity is built); the log stream stays open.
    static void scanfile(const ZEMOFilePath& path, FILE* log);
    /// Initialises the message manager with the callback of `callbacks` (only the first
    /// initialisation in a process counts); answers true.
    static bool init(TRAX_CallbackStr& callbacks);
    /// Read masks by entity type and by directory-entry pointer; answer 1.
    int mask_Entities(int count, int* types);
    int mask_By_DE(int count, int* list);

    // ---- Splitting of free surfaces ----------------------------------------------------------

    /// A root 118 or 122 whose rails are composite curves, or a 120 whose generatrix meets its
    /// axis, becomes one sheet body of one face per piece. Answers true when the entity needs no further work (split into a body of
    /// its own, or an empty handle); otherwise false, with `split` left as passed for any
    /// other type.
    bool preprocessFreeSurfaces(iges_entityHandle entity, bool& split);
    /// A 120 whose generatrix (an arc 100 or a B-spline 126) meets its axis into one sheet
    /// body of one face per piece between the crossings; a closed spline generatrix that
    /// crosses nothing is cut in two. The entities are left as they were. True when made.
    bool splitSpunWithIntxtingAxisDirectrix(iges_entityHandle entity);
    /// A 118 with composite rails into one sheet body; true when made, and for an empty handle.
    bool splitRuledWithCompstCrvs(iges_entityHandle entity);
    /// A 122 with a composite directrix into one sheet body; true when made, and for an empty
    /// handle.
    bool splitSweepsWithCompstCrvs(iges_entityHandle entity);

    // ---- What a read gave ----------------------------------------------------------------------

    int GetNumberOfSolids() const { return m_bodies.Count(); }
    /// The body at `i`; null outside 0 to GetNumberOfSolids() - 1.
    void* GetSolidAt(int i) const;
    ZEMODynamicArray<IGES_BodyTagHandle> getSolids() const { return m_bodies; }
    /// The solids first built with a bad topology, each replaced in the bodies by a sheet of
    /// its faces; kept alive, never handed to the host.
    const ZEMODynamicArray<IGES_BodyTagHandle>& getBadTopologyBodies() const { return m_badTopologyBodies; }
    /// Number of root entities the last read reported; 0 before a read.
    int getIGEntNum() const { return m_rootCount; }

    // ---- Reader and writer options (the option document's values) ----------------------------

    bool getReadCurvesFromFile();
    bool getReadFacesFromFile();
    bool getReadGroupEntFromFile();
    bool getReadSolidsFromFile();
    bool getReadUntrimmedSurfacesFromFile();
    /// Each setter answers 1.
    int setReadCurvesFromFile(bool value);
    int setReadFacesFromFile(bool value);
    int setReadGroupEntFromFile(bool value);
    int setReadSolidsFromFile(bool value);
    int setReadSubfigEntFromFile(bool value);
    int setReadUntrimmedSurfacesFromFile(bool value);
    int setReadMaskInclusive(bool value);
    bool getEOLcharLenForWrite(int& value);
    bool getIGESUnitForWrite(char*& name);
    /// Answers true.
    bool setEOLcharLenForWrite(int value);
    bool setIGESUnitForWrite(char* name);

    // ---- Identity, units and header ------------------------------------------------------------

    /// The engine's short name, "Kiges".
    const char* GetDocumentType() const override;
    /// "IGES"; answers 0.
    ZEMIResult GetCADSystemAndToolkit(ZEMOString& name) const override;
    /// "BRep" for a document without assemblies, "NewAssembly" otherwise; answers 0.
    ZEMIResult GetPreferredExportRepTypes(ZEMORepTypeList& list) override;
    /// The reading representations: "BRep" (ZEMOIgesBRepExporter), "OldAssembly"
    /// (ZEMOIgesAssemblyExporter) and "NewAssembly" (ZEMOIgesAssemblyExportRepresentation),
    /// each new over this document, the host's to release; 0 with the new object, or with null
    /// when it cannot be allocated. Any other type answers 0x1000004 with null.
    ZEMIResult GetGridalExportRep(ZEMORepType& type, ZEMOExportRepresentation*& rep) override;
    /// The document's unit: the file's after a read, else the one SetUnit took (millimetres
    /// at construction).
    Hb_Unit getUnit() const;
    /// Takes `unit` when its scale is an IGES unit (answer 0); otherwise answers 0x1000001 and
    /// keeps the unit it had.
    ZEMIResult SetUnit(const Hb_Unit& unit) override;
    /// Passes the IGES name of the document unit to the writer options; nothing when the unit
    /// is not an IGES unit.
    void SetUnitString() const;
    /// The host unit for the option DefaultWriteScaleFactor (millimetres per unit): the named
    /// unit within 1e-6 of it, millimetres for any other value.
    Hb_Unit getDefaultUnit() const;
    ZEMIResult GetDefaultUnit(Hb_Unit& unit) const override;

    /// The Global-section record of the document's file; null before a load.
    IGES_FILE_INFO* getFileHeader() const { return m_fileHeader; }
    /// The header of the file at `path` in a new record the caller owns (delete); null when it
    /// cannot be read.
    static IGES_FILE_INFO* getFileHeader(const char* path);
    /// Defines the header of the next write and answers what the definition answered (1).
    int setheader(const char* author, const char* organisation, const char* sendingId, const char* receivingId);
    /// The defined header's texts; answers 0 and leaves the arguments before setheader.
    int getNewheader(char*& author, char*& organisation, char*& sendingId, char*& receivingId);

    /// One key of the file header into `value`: "File Name", "Author", "Organization",
    /// "Source System", "Version", "Units", "Modification Date", "Comment", "Tolerance".
    /// Without a header record the header of the attached file is read; when there is none,
    /// the answer is 0 with `value` unchanged. An unknown key answers 0x1000004.
    ZEMIResult GetFileInformation(const std::string& key, std::string& value);
    /// The same with the host's texts; the integer is not used.
    ZEMIResult GetFileInformation(ZEMOString& key, ZEMOString& value, int) override;

    /// The IGES unit name of a scale in millimetres per unit ("MM", "IN", ...), compared in
    /// metres per unit within 1e-9; null when the scale is not an IGES unit.
    static const char* igesUnitName(double millimetresPerUnit);
    /// The normalised form of a unit name: upper-cased, "INCH" and "IN" kept, "FEET" "FT",
    /// "METER" "M", the other IGES names themselves; anything else (null and empty included)
    /// "Unspecified".
    static const char* normalisedUnitName(const char* name);
    /// "Modification Date" of a file date: the date of "yyyymmdd..." or "yymmdd..." (the
    /// digits before a '.' or the end) written through the host's date format. False, with
    /// `value` unchanged, when the layout is neither or the month lies outside 1 to 12.
    static bool formatFileDate(const char* fileDate, std::string& value);

    // ---- Assemblies of a read and a write -----------------------------------------------------
    //
    // A read turns every independent root 408 (and every 408 member of a root group) into an
    // instance under one root assembly, made with the first of them; after the dispatch the
    // document keeps the assemblies the host receives (IGES_AssemblyTag::
    // prepareRootAssembliesAfterIgesRead). Three maps live for the whole process, shared by
    // every document (one translation at a time):
    //   - aMap: the definition of every root instance of a read, each mapped to the one root
    //     assembly of that read;
    //   - assemMap: the assembly tag of every 308 met on a read (one tag per 308);
    //   - instMap: on a write, the part definition 308 made for each body, so that a body
    //     placed several times gets one 308.
    // Keys are compared by the identity of the object held.
    static ZEMOHashMap<iges_subfigdef_308Handle, IGES_AssemblyTagHandle> aMap;
    static ZEMOHashMap<iges_subfigdef_308Handle, IGES_AssemblyTagHandle> assemMap;
    static ZEMOHashMap<IGES_BodyTagHandle, iges_subfigdef_308Handle> instMap;
    /// Releases every assembly tag held in assemMap (IGES_AssemblyTag::release), then empties
    /// assemMap, aMap and instMap.
    static void cleanAssemblyMaps();

    /// Number of root assemblies the document holds.
    int getAssemblyCount() const { return m_assemblies.Count(); }
    /// The first root assembly; an empty handle when there is none.
    IGES_AssemblyTagHandle GetRootAssembly() const;
    /// A copy of the root assemblies. While writing (IGES_Def::current_status), each root
    /// assembly without an occurrence first gets one
    /// (IGES_AssemblyTag::prepareRootAssembliesForIgesWrite), so a second call adds nothing.
    ZEMODynamicArray<IGES_AssemblyTagHandle> GetAssemblies() const;
    /// Keeps `body` among the bodies unless it is there already; false, with nothing kept,
    /// for an empty handle or an empty body.
    bool appendSolid(IGES_BodyTagHandle body);
    /// Appends `assembly` to the root assemblies; true.
    bool appendAssembly(IGES_AssemblyTagHandle assembly);
    /// A document that only borrows what it holds (one made for a definition of another
    /// document's tree): its destructor drops its handles without releasing its assemblies
    /// and leaves the process-wide maps as they are, so the lending document's tree stays
    /// whole. False at construction.
    void setBorrowsContent(bool borrows) { m_borrowsContent = borrows; }
    bool borrowsContent() const { return m_borrowsContent; }

    // ---- Writing: the bodies and assemblies the importers hand over, the units, the save ------

    /// The writing representations: "BRep" a new ZEMOIgesBRepImporter and "OldAssembly" a new
    /// ZEMOIgesAssemblyImporter over this document (answer 0, with null when it cannot be
    /// allocated); any other type answers 0x1000004 with null. The host owns the representation.
    ZEMIResult GetGridalImportRep(ZEMORepType& type, ZEMOImportRepresentation*& rep) override;

    /// Appends the body tag `body` (an IGES_BodyTag) as appendSolid does and answers the same.
    bool AddBody(void* body) override;
    /// Appends the assembly tag `assembly` (an IGES_AssemblyTag) to the root assemblies, with no
    /// test for a duplicate; true.
    bool AddAssembly(void* assembly) override;
    /// A handle of a new empty body tag.
    IGES_BodyTagHandle createSolid();
    /// A new empty body tag as a plain pointer the caller owns; null when it cannot be made.
    IGES_BodyTag* createCocoon();
    /// A new array holding just `body`.
    ZEMODynamicArray<IGES_BodyTagHandle> extractSolids(IGES_BodyTagHandle body);
    /// One assembly of a write: a new 308 (depth 1, name "DEFAULT", placed by `assemblyMorph`
    /// unless it is the identity) whose members are a 408 per body of each part (entry i of
    /// `partBodies` placed by entry i of `partMorphs`), then a 408 per sub-assembly (entry k of
    /// `subAssemblies` placed by entry k of `subMorphs`). A 408 has a 124 only when its morph is
    /// not the identity. Each body gets one part 308 (depth 0, "DEFAULT", its entities) kept in
    /// instMap, so a body placed twice is one 308 under two 408s. Answers the tag of the new
    /// assembly 308.
    IGES_AssemblyTagHandle createAssembly(const ZEMOMorph3D& assemblyMorph, ZEMODynamicArray<ZEMOMorph3D> partMorphs,
                                          ZEMODynamicArray<ZEMODynamicArray<IGES_BodyTagHandle>> partBodies,
                                          ZEMODynamicArray<ZEMOMorph3D> subMorphs,
                                          ZEMODynamicArray<IGES_AssemblyTagHandle> subAssemblies);

    /// The end of a write's conversion: the document takes the input document's unit (when it
    /// is an IGES unit), every body and assembly is brought to the write unit (applyUnit), the
    /// root assemblies get an occurrence each while writing, and the end-of-conversion event
    /// fires. Answers 0.
    ZEMIResult PostProcess() override;
    /// Brings every body and assembly from the document's unit to `target`: nothing when the
    /// names begin alike and the scales are equal, or when the factor (the unit's mapTo of
    /// `target` times the user scale) leaves everything in place; otherwise the geometry is
    /// scaled, the document takes `target` and the write unit becomes its IGES name.
    void applyUnit(const Hb_Unit& target);
    /// save() under the portable numeric conventions (the host's locale restored after);
    /// answers 0 when the file was written, else 0x1000002.
    ZEMIResult Save() override;
    /// Marks every entity of every body and the occurrence 408s of every assembly as roots
    /// and writes them: to the save name when the host gave one (the file is finished beside
    /// itself and then renamed into place, so a failed write leaves an existing file as it
    /// was), else to the host's stream under the name "NoName". Reports the write phase and
    /// fires the conversion summary; answers whether the write succeeded.
    bool save();
    /// The same write on `stream` (not closed) under the name "NoName", without the summary.
    bool save(FILE* stream);

protected:
    /// One independent root 408 of a read: an instance of it (read form) becomes a
    /// sub-reference of the read's root assembly, created with the first such instance, and
    /// aMap maps the instance's definition to that root. False, with nothing kept, for a 408
    /// whose definition is empty, has no member or gives no assembly tag. A 408 the root
    /// places already (the same entity, or one of the same directory entry: a root that is
    /// also a member of a root group) is not placed again; true.
    bool PopulateAssemblyInfoFromSubfigInst(iges_subfiginst_408Handle inst);
    /// The members of a root group, in order: those the read options take (hidden ones only
    /// when those are read, never a dependent one); a 408 as a root instance
    /// (PopulateAssemblyInfoFromSubfigInst), a 402 skipped, any other member a body kept when
    /// not empty and dropped silently otherwise. Answers true.
    bool CreatePartsFromAssociativity(const iges_associate_402Handle& group);

private:
    ZEMODynamicArray<IGES_AssemblyTagHandle> m_assemblies;
    bool m_borrowsContent = false;

    /// Turns the root `entity` into the bodies it gives.
    void dispatchRoot(const iges_entityHandle& entity, ZEMOStreamFormatter& log);
    /// Appends `body` to `bodies` unless it is there already.
    static void keep(ZEMODynamicArray<IGES_BodyTagHandle>& bodies, const IGES_BodyTagHandle& body);
    /// A body of `entity`: kept when not empty, else logged.
    void keepOrLog(const IGES_BodyTagHandle& body, const iges_entityHandle& entity, ZEMOStreamFormatter& log);
    /// One sheet body of one face per piece `tags` of `entity`, kept; false when there is no
    /// piece.
    bool keepPieces(const ZEMODynamicArray<IGES_SurfaceTagHandle>& tags, const iges_entityHandle& entity);
    /// Allocates the header record with the defaults of every field when there is none.
    void ensureHeader();
    /// Marks the entities to save as roots (status 0) and answers them in order (an entity met
    /// twice is there twice).
    ZEMODynamicArray<iges_entityHandle> markRoots() const;

    ZEMODynamicArray<IGES_BodyTagHandle> m_bodies;
    ZEMODynamicArray<IGES_BodyTagHandle> m_badTopologyBodies;
    int m_rootCount = 0;
    bool m_headerDefined = false;
    IGES_FILE_INFO* m_fileHeader = nullptr;
};

/// Whether the copious data 106 `entity` can give a curve: of forms 1, 11, 63 (planar) or 2,
/// 12, 13 (spatial), with at least two points once every point closer than the positional
/// tolerance to the one before it is left out. Any other entity or form answers false.
bool copiousHasTwoPoints(iges_entityHandle entity);
