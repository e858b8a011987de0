/*
 * Tests the base of the resource types: counted references, type identity through factories, the
 * list of live named objects, and clearing. The count sits in the object itself, so references
 * made separately from one raw pointer agree, and the last to go deletes it. Type questions are
 * answered by following a factory to its parents, which casts and typed lists depend on. The
 * probe's destroyed counter is static, so a test that reads it sets it to zero first, and live
 * named objects are tracked process-wide, so tests must leave none behind.
 */
#include "kxlib/kxres/resource.h"

#include "kxlib/Tools/kxsnd/sound.h"
#include "tests/support/test_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

using testsupport::camera_node_t;
using testsupport::mesh_node_t;
using testsupport::node_t;
using testsupport::other_text_t;
using testsupport::probe_t;
using testsupport::text_resource_t;

namespace {

// Keeps another object alive; no factory of its own.
struct holder_t : resource_base_t {
    resptr<resource_base_t> inner;
};

// Tests membership only, so the checks on type names do not depend on the order of the list.
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

TEST(CountedReferences, TwoReferencesFromOneRawPointerCountTwoAndDeleteOnce) {
    probe_t::destroyed = 0;
    auto* raw = new probe_t;
    // A new object starts at 0 and belongs to nobody until the first reference takes it.
    EXPECT_EQ(raw->get_ref_count(), 0);
    {
        resptr<probe_t> a(raw);
        {
            resptr<probe_t> b(raw);
            EXPECT_EQ(raw->get_ref_count(), 2);
        }
        EXPECT_EQ(raw->get_ref_count(), 1);
        EXPECT_EQ(probe_t::destroyed, 0);
    }
    EXPECT_EQ(probe_t::destroyed, 1);
    // A reference is a single pointer with no separate control block, which is why building a
    // second one from the raw pointer is allowed here.
    static_assert(sizeof(resptr<probe_t>) == sizeof(void*));
}

TEST(CountedReferences, SelfAssignmentAndSetWithHeldPointerChangeNothing) {
    resptr<probe_t> r;
    r.create();
    probe_t* p = r;
    resptr<probe_t>& alias = r;
    // The count is 1, so an assignment that released the old pointer before taking the new one
    // would delete the object it is about to keep. The two pointer forms below run the same risk.
    r = alias;
    r.set(p);
    r = p;
    EXPECT_EQ(p->get_ref_count(), 1);
}

TEST(CountedReferences, AssigningAnObjectOnlyTheOldObjectKeptAliveIsSafe) {
    probe_t::destroyed = 0;
    resptr<holder_t> holder;
    holder.create();
    holder->inner = new probe_t;
    resptr<resource_base_t> r(holder);
    holder = nullptr; // r is now the holder's only owner
    // A raw pointer adds no count, so the holder stays at 1 and really does die in the next
    // assignment.
    holder_t* h = static_cast<holder_t*>(static_cast<resource_base_t*>(r));
    // The new object must be counted before the old one is released: the probe goes from 1 to 2,
    // the holder falls to 0 and is deleted, and its inner reference takes the probe back to 1.
    r = h->inner; // the source reference dies with the holder during this assignment
    EXPECT_EQ(probe_t::destroyed, 0);
    EXPECT_EQ(r->get_ref_count(), 1);
    EXPECT_NE(r.cast<probe_t>(), nullptr);
}

TEST(CountedReferences, MovingLeavesTheSourceEmptyAndMoveAssignmentSwaps) {
    resptr<probe_t> a, b;
    a.create();
    b.create();
    probe_t* pa = a;
    probe_t* pb = b;

    resptr<probe_t> moved(std::move(a));
    EXPECT_EQ(static_cast<probe_t*>(a), nullptr);
    EXPECT_EQ(static_cast<probe_t*>(moved), pa);
    EXPECT_EQ(pa->get_ref_count(), 1);

    // Move assignment exchanges the pointers, so the old object is not released here but lives on
    // in b until b is reassigned or destroyed. Move construction, by contrast, leaves its source
    // empty.
    moved = std::move(b);
    EXPECT_EQ(static_cast<probe_t*>(moved), pb);
    EXPECT_EQ(static_cast<probe_t*>(b), pa);
    EXPECT_EQ(pa->get_ref_count(), 1);
    EXPECT_EQ(pb->get_ref_count(), 1);
}

TEST(CountedReferences, CreateOnANonEmptyReferenceReleasesTheOldObject) {
    probe_t::destroyed = 0;
    resptr<probe_t> r;
    r.create();
    resptr<probe_t> keep = r;
    r.create(); // the old object lives on in keep
    EXPECT_EQ(probe_t::destroyed, 0);
    EXPECT_EQ(keep->get_ref_count(), 1);
    keep.create(); // last reference: deleted
    EXPECT_EQ(probe_t::destroyed, 1);
}

TEST(CountedReferences, CopiesOfAnObjectStartUncounted) {
    resptr<probe_t> a, b;
    a.create();
    b.create();
    // Brings b's object to a count of 2 while a's has 1, so an assignment that copied the count
    // along with the value would show.
    resptr<probe_t> second_ref_to_b = b;
    a->value = 5;
    probe_t copy(*a);
    // The count tells how many references point at this very object, so a copy starts at 0
    // whatever its source had.
    EXPECT_EQ(copy.get_ref_count(), 0);
    EXPECT_EQ(copy.value, 5);
    *b = *a;
    EXPECT_EQ(b->get_ref_count(), 2);
    EXPECT_EQ(b->value, 5);
}

TEST(CountedReferences, ClearKeepsCountNameProtectedMarkAndDynamicType) {
    resptr<other_text_t> r;
    r.create();
    resptr<other_text_t> r2 = r, r3 = r;
    r->set_name(string_hash_t(std::string("gfx/logo.txt")));
    r->set_protected();
    r->text = "contents";
    r->number = 42;
    // Clearing through the base type checks that the reset follows the object's real type; text
    // and number belong to the derived types and must return to their defaults too.
    resource_t* as_base = r;

    as_base->clear();

    // The three references outlive the reset. If the count were reset with the contents, the first
    // release could delete an object that others still use.
    EXPECT_EQ(r->get_ref_count(), 3);
    ASSERT_NE(r->get_name().c_str(), nullptr);
    EXPECT_STREQ(r->get_name().c_str(), "gfx/logo.txt");
    EXPECT_TRUE(r->is_protected());
    EXPECT_EQ(r->text, "");
    EXPECT_EQ(r->number, 0);
    EXPECT_EQ(typeid(*as_base), typeid(other_text_t));
    EXPECT_EQ(unsigned(as_base->get_type_hash()), unsigned(other_text_t::get_static_type_hash()));
}

TEST(CountedReferences, ClearOfAnUnnamedResourceKeepsItsCount) {
    resptr<probe_t> r;
    r.create();
    resptr<probe_t> r2 = r;
    r->value = 9;
    // The same reset with no name to carry over: the value returns to 0 and the two references
    // stay counted.
    r->clear();
    EXPECT_EQ(r->get_ref_count(), 2);
    EXPECT_EQ(r->value, 0);
}

TEST(CountedReferences, CastGivesEmptyForEmptyOrForeignTypesAndCountsOtherwise) {
    resptr<resource_base_t> empty;
    // Casting an empty reference is allowed and gives an empty one, so callers need no check
    // beforehand.
    EXPECT_EQ(static_cast<mesh_node_t*>(empty.cast<mesh_node_t>()), nullptr);

    resptr<resource_base_t> mesh(new mesh_node_t);
    resptr<resource_base_t> camera(new camera_node_t);
    {
        resptr<node_t> as_node = mesh.cast<node_t>();
        EXPECT_EQ(static_cast<resource_base_t*>(as_node), static_cast<resource_base_t*>(mesh));
        // A successful cast shares ownership: 2 while as_node lives, and back to 1 after the
        // block.
        EXPECT_EQ(mesh->get_ref_count(), 2);
    }
    EXPECT_EQ(static_cast<mesh_node_t*>(camera.cast<mesh_node_t>()), nullptr);
    EXPECT_EQ(camera->cast<mesh_node_t>(), nullptr);
    EXPECT_NE(camera->cast<const node_t>(), nullptr);
    // Neither the failed casts nor the finished successful one leaves a count behind.
    EXPECT_EQ(camera->get_ref_count(), 1);
}

TEST(TypeIdentity, EveryTypeDerivesFromTheRootAndFollowsItsParents) {
    // The order matters, as later checks pick objects by index: 3 is the platform stream and 4 is
    // the sound.
    const resptr<resource_base_t> objects[] = {new probe_t, new text_resource_t, new mesh_node_t,
                                               new kxsnd::sound_minav_stream_t, new kxsnd::sound_t,
                                               new resource_single_t};
    for (const auto& o : objects) EXPECT_TRUE(o->is_derived_from_type<resource_base_t>());

    resptr<resource_base_t> stream = objects[3];
    EXPECT_TRUE(stream->is_derived_from_type<resource_single_t>());
    EXPECT_TRUE(stream->is_derived_from_type<resource_t>());
    // The parents run from resource_single_t through resource_t to the root;
    // resource_base_single_t is not among them despite its similar name.
    EXPECT_FALSE(stream->is_derived_from_type<resource_base_single_t>());
    // The factory-less sound answers as the root type only.
    EXPECT_EQ(unsigned(objects[4]->get_type_hash()), unsigned(resource_base_t::get_static_type_hash()));
    EXPECT_FALSE(objects[4]->is_derived_from_type<resource_t>());
}

TEST(TypeIdentity, FactoriesAreFoundByHashAndListTheirDerivedTypes) {
    factory_base_t::initialise();
    factory_base_t::initialise(); // linking again does not duplicate
    EXPECT_EQ(factory_base_t::get_factory(string_hash_t("testsupport::node_t")), &node_t::m_factory);
    EXPECT_EQ(factory_base_t::get_factory(string_hash_t("no such type")), nullptr);
    EXPECT_STREQ(resource_single_t::m_factory.get_type_name(), "resource_single_t");
    // A type's hash is computed from its name, so looking up a factory by the hash of the name
    // string finds the same type.
    EXPECT_EQ(unsigned(resource_t::get_static_type_hash()), string_hash_t::compute("resource_t"));
    EXPECT_EQ(resource_base_t::m_factory.get_parent_factory(), nullptr);
    EXPECT_EQ(kxsnd::sound_minav_chunk_t::m_factory.get_parent_factory(), &resource_single_t::m_factory);
    EXPECT_EQ(kxsnd::sound_chunk_t::m_factory.get_parent_factory(), &resource_t::m_factory);
    EXPECT_STREQ(kxsnd::sound_chunk_t::m_factory.get_type_name(), "kxsnd::sound_chunk_t");

    const auto& derived = node_t::m_factory.get_derived();
    // The derived list leaves out node_t itself, giving 2, while get_type_names below starts from
    // the type it is given and returns 3.
    EXPECT_EQ(derived.size(), 2u);

    const std::vector<std::string> names = factory_base_t::get_type_names(node_t::get_static_type_hash());
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(contains(names, "testsupport::node_t"));
    EXPECT_TRUE(contains(names, "testsupport::mesh_node_t"));
    EXPECT_TRUE(contains(names, "testsupport::camera_node_t"));
    EXPECT_TRUE(contains(factory_base_t::get_type_names(resource_base_t::get_static_type_hash()), "resource_t"));

    resptr<resource_base_t> made = mesh_node_t::m_factory.create();
    ASSERT_NE(static_cast<resource_base_t*>(made), nullptr);
    EXPECT_EQ(made->get_factory(), &mesh_node_t::m_factory);
    // The factory hands over an object already owned by the returned reference, with no other
    // owner.
    EXPECT_EQ(made->get_ref_count(), 1);
}

TEST(NamedResources, AreListedFromConstructionToDestructionWhetherRegisteredOrNot) {
    // Held by a raw pointer only, with no reference and no registry entry: being constructed is
    // enough to be listed.
    auto* mesh = new mesh_node_t;
    resptr<node_t> camera(new camera_node_t);
    std::vector<node_t*> nodes = resource_t::get_resource_pointers<node_t>();
    // Exact sizes work only if no other node is alive, one left by an earlier test included.
    EXPECT_EQ(nodes.size(), 2u);
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), mesh), nodes.end());
    std::vector<mesh_node_t*> meshes = resource_t::get_resource_pointers<mesh_node_t>();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0], mesh);

    // Never counted, so no reference will delete it. The pointers collected above dangle from here
    // on, which is why the list is fetched afresh below.
    delete mesh;
    camera = nullptr;
    EXPECT_TRUE(resource_t::get_resource_pointers<node_t>().empty());
}

TEST(NamedResources, LoadContextPathEndsAtTheLastSeparator) {
    struct {
        const char* name;
        const char* path;
    } const cases[] = {
        {"gfx/models/ship.kxmodel", "gfx/models/"},
        {"gfx\\ship.png", "gfx\\"},
        {"a/b\\c.txt", "a/b\\"},
        {"ship.png", ""},
        {"", ""},
    };
    // The path keeps its final separator, so a file name can be appended directly. Either slash
    // counts and the last one wins: "a/b\c.txt" gives "a/b\", and a name without a separator gives
    // an empty path.
    for (const auto& c : cases) {
        const meta_data_t context(c.name);
        EXPECT_EQ(context.name, c.name);
        EXPECT_EQ(context.path, c.path) << c.name;
    }
}

TEST(SoundResources, SoundIsMadeWithItsArgumentsAndClearDetachesInsteadOfResetting) {
    resptr<kxsnd::sound_t> s;
    // A stream whose file is missing: nothing to play, but the object keeps what it was made with.
    s.create(std::string("no/such/engine.ogg"), 80, 20, 2, string_hash_t(std::string("sfx")));
    EXPECT_EQ(s->volume, 80);
    EXPECT_EQ(s->pan, 20);
    // Unlike the other types tested here, a sound keeps its volume, pan and category when cleared,
    // so code that clears one must not expect defaults afterwards.
    s->clear();
    EXPECT_EQ(s->volume, 80);
    EXPECT_EQ(s->pan, 20);
    // Made with 2, the flags hold 4 as well after the clear.
    EXPECT_EQ(s->flags, 2u | 4u);
    EXPECT_EQ(unsigned(s->category), string_hash_t::compute("sfx"));
}
