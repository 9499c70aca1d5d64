// Transformation matrix entity (124): reading with its parent chain, composition, identity
// test and writing.
#include "iges_xform_124.h"

#include "Hb_ErrMgr.h"
#include "IGES_System.h"
#include "ZEMOGeom.h"
#include "iges_morph.h"
#include "iges_scan.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

/// Elements beyond this magnitude are read as 0.0.
constexpr double kElementLimit = 2147483647.0;

/// The matrices whose reading constructor is running, innermost last: the parent chain being
/// followed. One read runs at a time in a process.
std::vector<std::pair<const iges_scan*, int>>& chainInProgress()
{
    // Entries of different scanners can stand here together, so each is keyed by scanner and DE
    // number: the same DE in another file is another matrix.
    static std::vector<std::pair<const iges_scan*, int>> chain;
    return chain;
}

/// Enters a matrix into the chain for the lifetime of the object.
class ChainEntry {
public:
    ChainEntry(const iges_scan& scan, int DE)
    {
        // Pushing here and popping in the destructor keeps the chain balanced even when reading a
        // parent throws. A copy would pop a second time and remove an outer matrix's entry, hence
        // the deleted copy operations.
        chainInProgress().emplace_back(&scan, DE);
    }
    ~ChainEntry() { chainInProgress().pop_back(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;
};

bool inChain(const iges_scan& scan, int DE)
{
    const auto& chain = chainInProgress();
    return std::find(chain.begin(), chain.end(), std::make_pair(&scan, DE)) != chain.end();
}

int chainDepth(const iges_scan& scan)
{
    const auto& chain = chainInProgress();
    return static_cast<int>(std::count_if(chain.begin(), chain.end(),
                                          [&](const auto& entry) { return entry.first == &scan; }));
}

/// The product a x b of two 4 x 4 matrices into `out` (which may be a or b).
void product(const double (&a)[4][4], const double (&b)[4][4], double (&out)[4][4])
{
    // Collected apart from `out`, because writing straight into an aliased operand would change
    // elements that later sums still read.
    double result[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[row][k] * b[k][column];
            result[row][column] = sum;
        }
    std::memcpy(out, result, sizeof result);
}

/// The transformation service of the base classes: a new matrix for every transformation
/// pointer of an entity.
const bool g_servicesInstalled = [] {
    iges_entityServices::readXform = &iges_xform_124::read;
    return true;
}();

} // namespace

// ---- Construction ----------------------------------------------------------------------------

iges_xform_124::iges_xform_124() = default;

iges_xform_124::iges_xform_124(const double (*rows)[4]) : iges_xform_124()
{
    set(rows);
    setValidity(true);
}

// The base part starts fresh, so the copy does not take over the DE number or the parent pointer;
// elements, scale and validity are carried across.
iges_xform_124::iges_xform_124(const iges_xform_124& other)
    : iges_base_entity(), m_scale(other.m_scale)
{
    std::memcpy(m_matrix, other.m_matrix, sizeof m_matrix);
    resetLastRow();
    setValidity(other.is_Valid());
}

iges_xform_124::~iges_xform_124() = default;

iges_xform_124::iges_xform_124(int DE, iges_scan& scan) : iges_base_entity(DE, scan)
{
    const bool read = readRecord(scan, [this, &scan](iges_ParamReader& reader) {
        // Parameter 0 must repeat the entity type, otherwise the record is refused before any
        // element is read.
        if (reader.getRealScanf(0) != static_cast<double>(kType))
            return false;
        iges_paramIn in(reader, scan);
        walk(*this, in);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) {
                double& element = m_matrix[row][column];
                // Runs before the parent is composed, so the limit applies to the elements as read
                // and not to products. 3.0e9 becomes 0.0, while 2147483647.0 itself stays.
                if (element > kElementLimit || element < -kElementLimit)
                    element = 0.0;
            }
        return true;
    });
    if (!read)
        return;

    try {
        // Must come before the pointer is cleared, since it takes the parent from there.
        // Afterwards the elements already contain the parent, and a pointer left in place would
        // invite applying it twice.
        composeParent(scan);
        set_root(0);
        set_xformPtr(0);
    } catch (const ZEMOAbortException&) {
        // Passed on explicitly, as the catch-all below would otherwise swallow an abort and turn
        // it into a merely invalid matrix.
        throw;
    } catch (...) {
        setValidity(false);
        set_root(0);
        set_xformPtr(0);
    }
}

iges_xform_124Handle iges_xform_124::read(int DE, iges_scan& scan)
{
    if (DE <= 0)
        return iges_xform_124Handle();
    iges_xform_124Handle matrix(new iges_xform_124(DE, scan));
    return matrix->is_Valid() ? matrix : iges_xform_124Handle();
}

void iges_xform_124::composeParent(iges_scan& scan)
{
    const int parent = get_xformPtr();
    if (parent <= 0)
        return;
    // The matrix enters the chain only further down, so a pointer to itself needs its own test.
    // With 5 -> 7 -> 5, matrix 7 finds 5 in the chain and stays uncomposed, then 5 is composed
    // with 7 alone.
    if (parent == DE_line() || inChain(scan, parent)) {
        IGES_System::getSink() << "Transformation matrix DE: " << DE_line()
                               << " refers back to matrix DE: " << parent
                               << " of its own chain; the chain is cut there."
                               << ZEMOStreamFormatter::endl;
        return;
    }
    // The depth counts the matrices waiting above this one, not this one itself, and so bounds the
    // recursion through read().
    if (chainDepth(scan) >= kMaxParentChain) {
        IGES_System::getSink() << "Transformation matrix DE: " << DE_line()
                               << " is more than " << kMaxParentChain
                               << " matrices deep; its parent is not followed."
                               << ZEMOStreamFormatter::endl;
        return;
    }
    if (!checkDEPointer(parent, scan, kType))
        return;

    iges_xform_124Handle parentMatrix;
    {
        ChainEntry entry(scan, DE_line());
        // The parent's constructor composes its own parent first, so what comes back stands for
        // the whole rest of the chain.
        parentMatrix = read(parent, scan);
    }
    // Without a usable parent the matrix keeps its own elements and stays valid. Passing false
    // leaves m_scale alone, though the parent's scale still acts on the translation.
    if (parentMatrix.IsValid())
        apply(*parentMatrix, false);
}

// ---- Elements --------------------------------------------------------------------------------

void iges_xform_124::resetLastRow()
{
    m_matrix[3][0] = 0.0;
    m_matrix[3][1] = 0.0;
    m_matrix[3][2] = 0.0;
    m_matrix[3][3] = 1.0;
}

void iges_xform_124::set(const double (*rows)[4])
{
    // Null rows keep the present elements; the last row and the parent pointer are reset either
    // way.
    if (rows)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                m_matrix[row][column] = rows[row][column];
    resetLastRow();
    set_xformPtr(0);
}

double iges_xform_124::getElement(int row, int column) const
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return 0.0;
    return m_matrix[row][column];
}

// ---- Composition -----------------------------------------------------------------------------

void iges_xform_124::scaleTrans(double factor)
{
    if (factor == 1.0)
        return;
    for (int row = 0; row < 3; ++row)
        m_matrix[row][3] *= factor;
}

void iges_xform_124::multiply(const iges_xform_124& other)
{
    // The other matrix goes on the right, so it acts first on a column vector; m_scale takes no
    // part.
    product(m_matrix, other.m_matrix, m_matrix);
    resetLastRow();
    set_xformPtr(0);
}

void iges_xform_124::multiply(const iges_xform_124Handle& other)
{
    if (other.IsValid())
        multiply(*other);
}

void iges_xform_124::apply(const iges_xform_124& other, bool multiplyScale)
{
    const double s = other.m_scale;
    double own[4][4];
    std::memcpy(own, m_matrix, sizeof own);
    // The other's scale stretches only this matrix's translation, before the product. With x
    // translation 2, and an other of scale 10, unit rotation and x translation 5, the result is 2
    // * 10 + 5 = 25.
    if (s != 1.0)
        for (int row = 0; row < 3; ++row)
            own[row][3] *= s;
    product(other.m_matrix, own, m_matrix);
    resetLastRow();
    set_xformPtr(0);
    if (multiplyScale)
        m_scale *= s;
}

void iges_xform_124::reverse()
{
    // Multiplied from the right, this swaps the first two columns and negates the third, leaving
    // the translation as it is. Its determinant is +1, so handedness is kept, and reversing twice
    // restores the matrix.
    static const double q[4][4] = {
        {0.0, 1.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0}, {0.0, 0.0, -1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
    product(m_matrix, q, m_matrix);
    resetLastRow();
}

bool iges_xform_124::isIdentity() const
{
    try {
        ZEMOAffine3D affine;
        for (int row = 0; row < 3; ++row)
            affine.SetRow(row, ZEMOPoint3D(m_matrix[row][0], m_matrix[row][1], m_matrix[row][2]));
        const ZEMOPoint3D translation(m_matrix[0][3], m_matrix[1][3], m_matrix[2][3]);
        const short form = 1;
        const ZEMOMorph3D morph(getCorrectedAffine(affine, &form), translation, m_scale);
        return morph.isIdentity();
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
        // Elements from which no morph can be built count as identity, so write_to_iges_file()
        // writes no record for them.
        return true;
    }
}

// ---- Writing ---------------------------------------------------------------------------------

int iges_xform_124::write_to_iges_file(FILE* de, FILE* pd)
{
    if (isIdentity())
        return 0;
    // Writing uses the same walk as the reading constructor, which keeps the parameter order of
    // both in step.
    return writeRecordText(de, pd, kType, [this](char*& cursor) {
        iges_paramOut out(cursor);
        walk(*this, out);
    });
}
