// The ID-property engine on trees in the host allocator's format: creation of every type with its
// labels, names cut to whole characters, the group operations and their reports, the free of
// every kind of value (the host's model frees what is left), the resize of arrays of groups, and
// allocation failure at every request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/memory_blocks.h"
#include "prop/idproperty.h"
#include "prop_test.h"

namespace quill::prop::testing {
namespace {

namespace model = quill::testing::host_model;

// Builds properties from value templates with create_property, then links, resizes and frees them,
// and measures the result from outside: expect_sound checks the tree, heap counts and labels show
// what was requested and released, and the console holds the reports. A created property belongs
// to the test until a group takes it in. A value's storage and its record are separate blocks, and
// the value is freed first because it is reached through the record. Some tests free through the
// engine and others through the host's model, since both have to accept the same trees.
class PropEngine : public PropTest {
 protected:
  // A created property, its value then its record freed by the host's model as the host frees it.
  void host_frees(host::IDProperty* p) {
    quill::testing::free_property_value(p);
    model::MEM_freeN(p);
  }
  // Subtype 0 is terminated text, whose length is measured from str; subtype 1 is a byte string of
  // exactly len bytes.
  IDPropertyTemplate text(const char* str, std::int32_t len, std::int8_t subtype) {
    IDPropertyTemplate t{};
    t.string.str = str;
    t.string.len = len;
    t.string.subtype = subtype;
    return t;
  }
  IDPropertyTemplate array(std::int8_t type, std::int32_t len) {
    IDPropertyTemplate t{};
    t.array.type = type;
    t.array.len = len;
    return t;
  }
};

TEST_F(PropEngine, StringsAsTheHostStoresThem) {
  struct Case {
    IDPropertyTemplate value;
    std::int32_t len, totallen;
    std::int8_t subtype;
    std::string bytes;
    const char* label;
  };
  // Text counts its terminator: "abc" gives len 4 whether 0 or 9 is passed. The byte string keeps
  // the 3 bytes asked for of "abcdef" and counts no terminator. A null pointer still gets 64 bytes
  // of storage, with len 1 for text (the terminator) and 0 for bytes.
  const Case cases[] = {
      {text("abc", 0, 0), 4, 4, 0, std::string("abc", 4), "id property string 3"},
      {text("abc", 9, 0), 4, 4, 0, std::string("abc", 4), "id property string 3"},  // own length
      {text(nullptr, 0, 0), 1, 64, 0, std::string(1, '\0'), "id property string 1"},
      {text("abcdef", 3, 1), 3, 3, 1, "abc", "id property string 2"},
      {text(nullptr, 0, 1), 0, 64, 1, std::string(1, '\0'), "id property string 1"},
  };
  for (const Case& c : cases) {
    heap->labels.clear();
    host::IDProperty* p = create_property(host::IDP_STRING, c.value, "s");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, host::IDP_STRING);
    EXPECT_EQ(p->subtype, c.subtype);
    EXPECT_EQ(p->len, c.len);
    EXPECT_EQ(p->totallen, c.totallen);
    // The host's model rounds block sizes up to a multiple of four: 3 becomes (3 + 3) & ~3 = 4,
    // while 4 and 64 stay as they are.
    EXPECT_EQ(model::MEM_allocN_len(p->data_pointer), (static_cast<std::size_t>(c.totallen) + 3) & ~3u);
    EXPECT_EQ(std::string(static_cast<const char*>(p->data_pointer), c.bytes.size()), c.bytes);
    EXPECT_EQ(heap->labels, (std::vector<std::string>{"IDProperty string", c.label}));
    expect_sound(p);
    host_frees(p);
  }
}

TEST_F(PropEngine, NumbersGroupsReferencesAndBareRecords) {
  IDPropertyTemplate value{};
  value.i = -7;
  host::IDProperty* i = create_property(host::IDP_INT, value, "i");
  EXPECT_EQ(i->data_val, -7);
  value.f = 0.5f;
  host::IDProperty* f = create_property(host::IDP_FLOAT, value, "f");
  float back = 0;
  std::memcpy(&back, &f->data_val, sizeof back);
  EXPECT_EQ(back, 0.5f);
  value.d = 2.25;
  host::IDProperty* d = create_property(host::IDP_DOUBLE, value, "d");
  unsigned char bytes[8];
  // A double has no storage of its own: its first four bytes are in data_val and the last four in
  // data_val2, so they are joined before the comparison. 2.25 is exact in binary, so plain
  // equality holds.
  std::memcpy(bytes, &d->data_val, 4);
  std::memcpy(bytes + 4, &d->data_val2, 4);
  double double_back = 0;
  std::memcpy(&double_back, bytes, 8);
  EXPECT_EQ(double_back, 2.25);
  host::IDProperty* g = create_property(host::IDP_GROUP, IDPropertyTemplate{}, "g");
  EXPECT_EQ(g->len, 0);
  EXPECT_EQ(g->data_group.first, nullptr);
  host::IDProperty* odd = create_property(10, IDPropertyTemplate{}, "odd");
  EXPECT_EQ(odd->type, 10);
  // One request per property, as none of these needs storage. The double goes by the float's label
  // and the unknown type 10 by the array's.
  EXPECT_EQ(heap->labels, (std::vector<std::string>{"IDProperty int", "IDProperty float",
                                                    "IDProperty float", "IDProperty coll",
                                                    "IDProperty array"}));
  for (host::IDProperty* p : {i, f, d, g, odd}) {
    expect_sound(p);
    host_frees(p);
  }
}

TEST_F(PropEngine, ArraysOfTheFourElementTypesOnly) {
  struct Case { std::int8_t type; std::int32_t len; std::size_t bytes; };
  // Bytes are length times element size: 3 * 4, 3 * 4, 2 * 8 and 2 * 16. A group element takes 16
  // bytes, more than the pointer stored in it. Length 0 allocates no storage, so data_pointer is
  // null.
  const Case allowed[] = {{host::IDP_INT, 3, 12}, {host::IDP_FLOAT, 3, 12},
                          {host::IDP_DOUBLE, 2, 16}, {host::IDP_GROUP, 2, 32}, {host::IDP_DOUBLE, 0, 0}};
  for (const Case& c : allowed) {
    host::IDProperty* p = create_property(host::IDP_ARRAY, array(c.type, c.len), "a");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->subtype, c.type);
    EXPECT_EQ(p->len, c.len);
    EXPECT_EQ(p->totallen, c.len);
    if (c.len == 0) {
      EXPECT_EQ(p->data_pointer, nullptr);
    } else {
      EXPECT_EQ(model::MEM_allocN_len(p->data_pointer), c.bytes);
      for (std::size_t k = 0; k < c.bytes; ++k) EXPECT_EQ(static_cast<unsigned char*>(p->data_pointer)[k], 0);
    }
    expect_sound(p);
    free_property_value(p, true);
    host::MEM_freeN(p);
  }
  heap->labels.clear();
  for (std::int8_t refused : {std::int8_t{0}, std::int8_t{3}, std::int8_t{4}, std::int8_t{7}, std::int8_t{9}}) {
    EXPECT_EQ(create_property(host::IDP_ARRAY, array(refused, 2), "a"), nullptr) << int{refused};
  }
  EXPECT_EQ(create_property(host::IDP_ARRAY, array(host::IDP_INT, -1), "a"), nullptr);
  EXPECT_EQ(create_property(host::IDP_STRING, text("abc", -1, 1), "s"), nullptr);
  EXPECT_TRUE(heap->labels.empty());  // nothing allocated for a refused array or byte string
}

// What the host does with the engine's properties once they hang in its data: copies each block
// exactly as long as its header states (a property duplicate, a copy-on-write) and frees the
// whole tree. The bench heap sees every free land on an allocation it handed out.
TEST_F(PropEngine, HostCopiesAndFreesEveryKindTheEngineMakes) {
  host::Object* ob = builder.object("O", host::OB_MESH, nullptr);
  host::Image* image = builder.image("Tex");
  host::IDProperty* root = create_property(host::IDP_GROUP, IDPropertyTemplate{}, "root");
  ob->id.properties = root;
  IDPropertyTemplate number{};
  number.d = 1.25;
  IDPropertyTemplate reference{};
  reference.id = &image->id;
  host::IDProperty* made[] = {
      create_property(host::IDP_STRING, text("utf-8 text", 0, 0), "s"),
      create_property(host::IDP_STRING, text("bytes", 5, 1), "b"),
      create_property(host::IDP_STRING, text(nullptr, 0, 0), "e"),
      create_property(host::IDP_INT, number, "i"),
      create_property(host::IDP_FLOAT, number, "f"),
      create_property(host::IDP_DOUBLE, number, "d"),
      create_property(host::IDP_ARRAY, array(host::IDP_INT, 5), "ai"),
      create_property(host::IDP_ARRAY, array(host::IDP_FLOAT, 3), "af"),
      create_property(host::IDP_ARRAY, array(host::IDP_DOUBLE, 2), "ad"),
      create_property(host::IDP_ARRAY, array(host::IDP_GROUP, 0), "ag"),
      create_property(host::IDP_GROUP, IDPropertyTemplate{}, "g"),
      create_property(host::IDP_ID, reference, "id"),
  };
  // made[9] is the group array created with length 0, so growth starts from null storage; the
  // host's free at the end then meets two real groups in it.
  ASSERT_TRUE(resize_group_array(made[9], 2));
  for (host::IDProperty* p : made) ASSERT_TRUE(IDP_AddToGroup(root, p));
  ASSERT_TRUE(IDP_AddToGroup(made[10], create_property(host::IDP_INT, number, "inner")));
  expect_sound(root);
  for (host::IDProperty* p : made) {
    // An ID property points at a data-block it does not own, so that pointer must not be copied as
    // the property's storage. A property without storage has null here and is skipped.
    const void* storage = p->type == host::IDP_ID ? nullptr : p->data_pointer;
    for (const void* block : {static_cast<const void*>(p), storage}) {
      if (block == nullptr) continue;
      void* copy = model::MEM_dupallocN(block);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(std::memcmp(copy, block, model::MEM_allocN_len(block)), 0) << p->name;
      model::MEM_freeN(copy);
    }
  }
  // The host frees the data-block's properties; the referenced image is the host's own affair.
  quill::testing::free_property_value(root);
  model::MEM_freeN(root);
  ob->id.properties = nullptr;
  EXPECT_TRUE(heap->foreign_releases.empty());
  EXPECT_EQ(heap->releases, heap->allocations);
}

TEST_F(PropEngine, NamesAreCutToWholeCharactersWithin63Bytes) {
  const std::string exact(63, 'n');
  const std::string long_name(70, 'n');
  const std::string split = std::string(62, 'n') + u8"中";  // the character would end at byte 65
  struct Case { std::string name; std::string stored; };
  // Cutting the split name at 63 would leave one byte of the three-byte character after the 62
  // letters, which is invalid UTF-8, so the stored name stops at 62.
  const Case cases[] = {{exact, exact}, {long_name, long_name.substr(0, 63)},
                        {split, std::string(62, 'n')}, {u8"ip属性", u8"ip属性"}, {"", ""}};
  for (const Case& c : cases) {
    host::IDProperty* p = create_property(host::IDP_INT, IDPropertyTemplate{}, c.name.c_str());
    EXPECT_EQ(std::string(p->name), c.stored);
    host_frees(p);
  }
}

TEST_F(PropEngine, GroupAddFindAndRemove) {
  host::IDProperty* group = builder.properties(builder.object("O", host::OB_MESH, nullptr)->id);
  host::IDProperty* a = create_property(host::IDP_INT, IDPropertyTemplate{}, "a");
  host::IDProperty* b = create_property(host::IDP_INT, IDPropertyTemplate{}, "b");
  host::IDProperty* c = create_property(host::IDP_INT, IDPropertyTemplate{}, "c");
  for (host::IDProperty* p : {a, b, c}) EXPECT_TRUE(IDP_AddToGroup(group, p));
  // The group already has a b, so this one is refused without being linked or freed, and the test
  // still owns it.
  host::IDProperty* again = create_property(host::IDP_INT, IDPropertyTemplate{}, "b");
  EXPECT_FALSE(IDP_AddToGroup(group, again));
  EXPECT_EQ(group->len, 3);
  EXPECT_EQ(again->next, nullptr);
  expect_sound(group);
  EXPECT_EQ(IDP_GetPropertyFromGroup(group, "b"), b);
  EXPECT_EQ(IDP_GetPropertyFromGroup(group, "B"), nullptr);  // exact, case-sensitive
  // Taking out the middle, then the last, then the sole member covers the different ways the
  // neighbour links and the first and last pointers change.
  IDP_RemoveFromGroup(group, b);
  EXPECT_EQ(group->len, 2);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->prev, a);
  expect_sound(group);
  EXPECT_TRUE(model::is_live_block(b, sizeof *b));  // removed, not freed
  IDP_RemoveFromGroup(group, c);
  EXPECT_EQ(group->data_group.last, a);
  IDP_RemoveFromGroup(group, a);
  EXPECT_EQ(group->data_group.first, nullptr);
  expect_sound(group);
  // Removal unlinks without freeing and the refused add took no ownership, so four records are
  // left to release.
  for (host::IDProperty* p : {a, b, c, again}) host_frees(p);
  EXPECT_EQ(console.err, "");
}

TEST_F(PropEngine, GroupOperationsOnANonGroupReportAndChangeNothing) {
  IDPropertyTemplate value{};
  value.string.str = "text";
  host::IDProperty* not_group = create_property(host::IDP_STRING, value, "s");
  host::IDProperty* member = create_property(host::IDP_INT, IDPropertyTemplate{}, "m");
  // A copy of the record from before the four calls; comparing it byte for byte afterwards catches
  // a changed field, the links and length included.
  const host::IDProperty before = *not_group;
  EXPECT_FALSE(IDP_AddToGroup(not_group, member));
  IDP_RemoveFromGroup(not_group, member);
  EXPECT_EQ(IDP_GetPropertyFromGroup(not_group, "m"), nullptr);
  IDP_FreeGroup(not_group, true);
  EXPECT_EQ(std::memcmp(&before, not_group, sizeof before), 0);
  EXPECT_EQ(console.err,
            report(engine_file, 640, "IDP_AddToGroup", "coll->type == IDP_GROUP") +
                report(engine_file, 681, "IDP_RemoveFromGroup", "coll->type == IDP_GROUP") +
                report(engine_file, 700, "IDP_GetPropertyFromGroup", "prop->type == IDP_GROUP") +
                report(engine_file, 741, "IDP_FreeGroup", "prop->type == IDP_GROUP"));
  host_frees(not_group);
  host_frees(member);
}

TEST_F(PropEngine, FreeStringAndFreeIDPArrayReportAMismatchAndGoOn) {
  host::IDProperty* ints = create_property(host::IDP_INT, IDPropertyTemplate{}, "i");
  IDP_FreeString(ints);
  IDP_FreeIDPArray(ints, true);
  EXPECT_EQ(console.err, report(engine_file, 420, "IDP_FreeString", "prop->type == IDP_STRING") +
                             report(engine_file, 85, "IDP_FreeIDPArray", "prop->type == IDP_IDPARRAY"));
  host_frees(ints);
}

TEST_F(PropEngine, FreeingAGroupFreesEveryKindOfMember) {
  host::Object* ob = builder.object("O", host::OB_MESH, nullptr);
  host::Image* image = builder.image("Tex");
  host::IDProperty* root = builder.properties(ob->id);
  host::IDProperty* group = builder.group_property(root, "dict");
  builder.string_property(group, "s", "text");
  builder.byte_string_property(group, "b", "xyz", 3);
  builder.array_property(group, "d", host::IDP_DOUBLE, 4);
  host::IDProperty* groups = builder.array_property(group, "g", host::IDP_GROUP, 2);  // nulls
  // Slot 0 stays null and slot 1 gets a group the array owns, so the free has to handle both an
  // empty and a filled element.
  static_cast<host::IDProperty**>(groups->data_pointer)[1] =
      static_cast<host::IDProperty*>(quill::testing::host_block(sizeof(host::IDProperty)));
  static_cast<host::IDProperty**>(groups->data_pointer)[1]->type = host::IDP_GROUP;
  builder.id_property(group, "id", &image->id);
  // Unlike the group array, this one holds its records inline in one block: the records' texts are
  // freed separately, the records themselves go with the storage.
  host::IDProperty* records = builder.idparray_property(group, "p", host::IDP_STRING, 2);
  for (int k = 0; k < 2; ++k) {
    static_cast<host::IDProperty*>(records->data_pointer)[k].data_pointer =
        quill::testing::host_block(8);
    static_cast<host::IDProperty*>(records->data_pointer)[k].totallen = 8;
  }
  builder.group_property(builder.group_property(group, "inner"), "deeper");
  EXPECT_EQ(image->id.us, 2);
  expect_sound(root);
  // Taken for the difference below: 8 records, 4 storage blocks for s, b, d and g, the 1 group in
  // g, the storage of p and its 2 texts make 8 + 4 + 1 + 1 + 2 = 16.
  const std::size_t live_before = heap->live_count();

  IDP_FreeGroup(group, true);
  EXPECT_EQ(group->len, 0);
  EXPECT_EQ(group->data_group.first, nullptr);
  EXPECT_EQ(group->data_group.last, nullptr);
  EXPECT_EQ(image->id.us, 1);
  // Records of s, b, d, g, id, p, inner, deeper; storage of s, b, d, g (and its one group), p
  // (and its two records' texts).
  EXPECT_EQ(live_before - heap->live_count(), 16u);
  expect_sound(root);
  EXPECT_EQ(console.err, "");
}

TEST_F(PropEngine, ReferencesCountAUserUntilFreedWithUsersDropped) {
  host::Image* image = builder.image("Tex");
  IDPropertyTemplate value{};
  value.id = &image->id;
  host::IDProperty* p = create_property(host::IDP_ID, value, "id");
  EXPECT_EQ(p->data_pointer, &image->id);
  EXPECT_EQ(image->id.us, 2);
  free_property_value(p, false);
  EXPECT_EQ(image->id.us, 2);
  // Sets the reference again so that the second free, now with true, has a user to drop: 2 goes
  // back to 1.
  p->data_pointer = &image->id;
  free_property_value(p, true);
  EXPECT_EQ(image->id.us, 1);
  EXPECT_EQ(p->data_pointer, nullptr);
  host::MEM_freeN(p);
  value.id = nullptr;
  host::IDProperty* empty = create_property(host::IDP_ID, value, "none");
  EXPECT_EQ(empty->data_pointer, nullptr);
  host_frees(empty);
}

TEST_F(PropEngine, GroupArrayGrowsWithNamedGroupsAndShrinksWithoutDanglingElements) {
  host::IDProperty* a = create_property(host::IDP_ARRAY, array(host::IDP_GROUP, 1), "a");
  ASSERT_TRUE(resize_group_array(a, 3));
  EXPECT_EQ(a->len, 3);
  EXPECT_EQ(a->totallen, 3);
  EXPECT_EQ(model::MEM_allocN_len(a->data_pointer), 48u);
  // Fetched after the growth, which may replace the storage. The checks after the shrink read
  // elements 1 and 2 through the same pointer, so they rely on a shrink keeping the block in
  // place.
  auto** elements = static_cast<host::IDProperty**>(a->data_pointer);
  EXPECT_EQ(elements[0], nullptr);  // the element the array was made with holds no group
  for (int i = 1; i < 3; ++i) {
    ASSERT_NE(elements[i], nullptr);
    EXPECT_EQ(elements[i]->type, host::IDP_GROUP);
    EXPECT_STREQ(elements[i]->name, "IDP_ResizeArray coll");
  }
  expect_sound(a);
  ASSERT_TRUE(resize_group_array(a, 1));
  EXPECT_EQ(a->len, 1);
  // The slots of the dropped groups are cleared, because the storage still has room for them and a
  // stale pointer there could be freed again later.
  EXPECT_EQ(elements[1], nullptr);
  EXPECT_EQ(elements[2], nullptr);
  expect_sound(a);
  free_property_value(a, true);  // frees the rest once: the heap sees no second free
  host::MEM_freeN(a);
}

TEST_F(PropEngine, GroupArrayGrowthThatRunsOutOfMemoryLeavesTheArrayAsItWas) {
  // Growing from 1 to 3 takes three requests, the new storage and two groups, so failing the
  // first, second and third in turn covers each.
  for (long failing = 1; failing <= 3; ++failing) {
    host::IDProperty* a = create_property(host::IDP_ARRAY, array(host::IDP_GROUP, 1), "a");
    void* storage = a->data_pointer;
    const std::size_t live = heap->live_count();
    heap->fail_nth_request(failing);
    EXPECT_FALSE(resize_group_array(a, 3)) << failing;
    // The array keeps its old storage, so growth has to finish building before it replaces
    // anything. Groups made before the failure are released again, as the live count shows.
    EXPECT_EQ(a->data_pointer, storage);
    EXPECT_EQ(a->len, 1);
    EXPECT_EQ(heap->live_count(), live);
    free_property_value(a, true);
    host::MEM_freeN(a);
  }
}

TEST_F(PropEngine, ExhaustedHeapAtEveryRequestLeavesNothingBehind) {
  const std::size_t live = heap->live_count();
  // A text property makes two requests. If the first fails there is no record; if the second
  // fails, the record already made has to be freed, or the live count would rise by one.
  for (long failing = 1; failing <= 2; ++failing) {
    console.out.clear();
    heap->fail_nth_request(failing);
    IDPropertyTemplate value{};
    value.string.str = "abc";
    EXPECT_EQ(create_property(host::IDP_STRING, value, "s"), nullptr);
    EXPECT_EQ(heap->live_count(), live);
    // The report carries the label of the request that failed: the record's in the first round,
    // the text storage's in the second.
    EXPECT_EQ(console.out, failing == 1 ? "★★★IDP 内存不足: IDProperty string\n"
                                        : "★★★IDP 内存不足: id property string 3\n");
  }
}

}  // namespace
}  // namespace quill::prop::testing
