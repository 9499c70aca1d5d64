// The tag base: kinds, attributes through the tag's entity, handles and the breaking of
// reference cycles between tags.
#include <gtest/gtest.h>

#include <cstring>

#include "IGES_EntityTag.h"
#include "iges_entity_attribs.h"
#include "iges_genpoint.h"
#include "iges_point_116.h"

namespace {

// Two small tags that refer to each other as a face and its loop do: the face holds its loop
// forward, the loop holds its face back. unHook on the face drops the loop's back handle.
class TestLoopTag;
class TestLoopTagHandle : public iges_handle<TestLoopTag> {
public:
    using iges_handle::iges_handle;
};
class TestFaceTag;
class TestFaceTagHandle : public iges_handle<TestFaceTag> {
public:
    using iges_handle::iges_handle;
};

class TestFaceTag : public IGES_EntityTag {
public:
    TestFaceTag(int* deaths, iges_entityHandle entity) : m_deaths(deaths), m_entity(entity) {}
    ~TestFaceTag() override { ++*m_deaths; }
    TypeEnm getType() const override { return FACE_TYPE; }
    iges_entityHandle getIGESEntity() const override { return m_entity; }
    void unHook();

    int* m_deaths;
    iges_entityHandle m_entity;
    TestLoopTagHandle m_loop;
};

class TestLoopTag : public IGES_EntityTag {
public:
    explicit TestLoopTag(int* deaths) : m_deaths(deaths) {}
    ~TestLoopTag() override { ++*m_deaths; }
    void unHook() { m_face = TestFaceTagHandle(); }

    int* m_deaths;
    TestFaceTagHandle m_face;
};

void TestFaceTag::unHook()
{
    if (m_loop.IsValid())
        m_loop->unHook();
}

// A face and its loop holding each other; the caller gets the face's handle.
TestFaceTagHandle makeCycle(int* deaths)
{
    TestFaceTagHandle face(new TestFaceTag(deaths, iges_entityHandle()));
    TestLoopTagHandle loop(new TestLoopTag(deaths));
    face->m_loop = loop;
    loop->m_face = face;
    return face;
}

TEST(EntityTag, BaseKindAndEntityAndAttributes)
{
    int deaths = 0;
    IGES_EntityTagHandle loop(new TestLoopTag(&deaths));
    EXPECT_EQ(loop->getType(), IGES_EntityTag::OTHER_TYPE);
    EXPECT_EQ(static_cast<int>(loop->getType()), 3);
    EXPECT_FALSE(loop->getIGESEntity().IsValid());

    // Without an entity: getAttribs answers false and leaves the record, setAttribs does nothing.
    iges_entity_attribs record;
    record.setLevel(42);
    EXPECT_FALSE(loop->getAttribs(record));
    EXPECT_EQ(record.getLevel(), 42);
    loop->setAttribs(record);

    // With an entity, both go through it.
    iges_entityHandle point(new iges_point_116(iges_genpoint3(1, 2, 3), nullptr));
    point->set_level(7);
    IGES_EntityTagHandle face(new TestFaceTag(&deaths, point));
    EXPECT_EQ(face->getType(), IGES_EntityTag::FACE_TYPE);
    iges_entity_attribs read;
    EXPECT_TRUE(face->getAttribs(read));
    EXPECT_EQ(read.getLevel(), 7);
    iges_entity_attribs written;
    written.setLevel(12);
    written.setLabel("FACE1");
    face->setAttribs(written);
    EXPECT_EQ(point->level(), 12);
    EXPECT_TRUE(point->isAttribSet());
}

TEST(EntityTag, HandlesCountCompareAndConvert)
{
    int deaths = 0;
    TestLoopTag* raw = new TestLoopTag(&deaths);
    EXPECT_EQ(raw->GetReferenceCount(), 0); // a new tag is held by nobody
    {
        TestLoopTagHandle a(raw);
        TestLoopTagHandle b(raw);
        EXPECT_EQ(raw->GetReferenceCount(), 2);
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a < b || b < a);
        IGES_EntityTagHandle base = a; // derived to base
        EXPECT_EQ(base.get(), static_cast<IGES_EntityTag*>(raw));
        TestLoopTagHandle view(base); // base to derived, a view of the same object
        EXPECT_EQ(static_cast<TestLoopTag*>(view), raw);
        EXPECT_EQ(raw->GetReferenceCount(), 4);

        // A copy of a tag is a new object held by nobody.
        TestLoopTag copy(*raw);
        EXPECT_EQ(copy.GetReferenceCount(), 0);
        EXPECT_TRUE(copy.m_face == raw->m_face);
    }
    // The copy and the tag are gone: the copy at the end of its scope, the tag with its last
    // handle.
    EXPECT_EQ(deaths, 2);

    TestLoopTagHandle empty;
    TestLoopTagHandle copied(empty);
    EXPECT_FALSE(copied.IsValid());
    EXPECT_TRUE(copied == empty);
    EXPECT_EQ(static_cast<TestLoopTag*>(copied), nullptr);
    EXPECT_EQ(copied.operator->(), nullptr);
    const ZEMOReferenceHandle& asBase = copied;
    EXPECT_FALSE(asBase.IsValid()); // the host base's IsValid
    static_assert(sizeof(TestLoopTagHandle) == sizeof(void*), "a handle is one pointer");
}

TEST(EntityTag, CycleIsFreedOnlyAfterUnHook)
{
    int deaths = 0;
    TestFaceTag* face = nullptr;
    TestLoopTag* loop = nullptr;
    {
        TestFaceTagHandle handle = makeCycle(&deaths);
        face = handle.get();
        loop = face->m_loop.get();
    }
    // Without unHook the two keep each other alive after the last outside handle.
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(face->GetReferenceCount(), 1);
    EXPECT_EQ(loop->GetReferenceCount(), 1);

    // Held again from outside, unHook breaks the cycle and destroys nothing; the forward
    // structure stays readable until the last handle goes, which frees both.
    {
        TestFaceTagHandle outside(face);
        face->unHook();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(outside->m_loop.get(), loop);
        EXPECT_FALSE(loop->m_face.IsValid());
        EXPECT_EQ(face->GetReferenceCount(), 1);
    }
    EXPECT_EQ(deaths, 2);

    // unHook on a tag whose cycle is already broken changes nothing.
    {
        TestFaceTagHandle again = makeCycle(&deaths);
        again->unHook();
        again->unHook();
    }
    EXPECT_EQ(deaths, 4);
}

} // namespace
