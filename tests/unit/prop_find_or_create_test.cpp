// Find-or-create of a dictionary attribute: the group made when the data-block has none, the
// member found again by its stored name, the debug-file line of each creation, names that cannot
// be converted, and exhausted heaps at every request.
#include <gtest/gtest.h>

#include <string>

#include "diag/diag.h"
#include "prop/find_or_create.h"
#include "prop/idproperty.h"
#include "prop_test.h"

namespace quill::prop::testing {
namespace {

// Each test hands find_or_create the properties pointer of one object's data-block, then reads
// back the tree, the recorded console text, the recorded debug-file appends or the heap. The block
// starts with a null pointer, so a test that needs an existing group makes it first through
// builder.properties. The inherited TearDown checks whatever tree is left once more.
class PropFindOrCreate : public PropTest {
 protected:
  host::ID& block() { return object->id; }
  // The base fixture is fully constructed before this initializer runs, so the builder exists and
  // the recording heap is already installed.
  host::Object* object = builder.object("Cube", host::OB_MESH, nullptr);

  // Only the name passes through utf8_to_oem_string; the prefix is expected with the bytes of the
  // literal as it stands here.
  static std::string debug_line(const char* utf8_name) {
    return std::string("未知寄主") + "  属性->" + utf8_to_oem_string(utf8_name) + "\n";
  }
};

TEST_F(PropFindOrCreate, MakesTheGroupAndTheMemberOnABlockWithoutProperties) {
  host::IDProperty* result = nullptr;
  find_or_create(u"ip属性", &block().properties, true, host::IDP_INT, &result);
  host::IDProperty* group = block().properties;
  ASSERT_NE(group, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_STREQ(group->name, "goup1");
  EXPECT_EQ(group->type, host::IDP_GROUP);
  EXPECT_EQ(group->len, 1);
  // With len 1, this shows that the new member is linked into the group and not merely returned.
  EXPECT_EQ(group->data_group.first, result);
  EXPECT_EQ(std::string(result->name), u8"ip属性");
  EXPECT_EQ(result->type, host::IDP_INT);
  EXPECT_EQ(result->data_val, 0);
  EXPECT_EQ(group->flag, 129);
  EXPECT_EQ(result->flag, 129);
  expect_sound(group);
  // The text has no line end, so the texts of several creations run together on one line.
  EXPECT_EQ(console.out, "idpω是 NULL   0 ");
  ASSERT_EQ(files.appends.size(), 1u);
  EXPECT_EQ(files.appends[0].path, "B:\\debug_HKIT.txt");
  EXPECT_EQ(files.appends[0].bytes, debug_line(u8"ip属性"));
}

TEST_F(PropFindOrCreate, FindsAnExistingMemberWithoutAWord) {
  host::IDProperty* group = builder.properties(block());
  host::IDProperty* existing = builder.int_property(group, u8"ip属性", 5);
  host::IDProperty* result = nullptr;
  find_or_create(u"ip属性", &block().properties, true, host::IDP_INT, &result);
  EXPECT_EQ(result, existing);
  EXPECT_EQ(group->len, 1);
  EXPECT_EQ(console.out, "");
  EXPECT_TRUE(files.appends.empty());
}

TEST_F(PropFindOrCreate, CreateOffOnlyLooks) {
  host::IDProperty* result = nullptr;
  find_or_create(u"x", &block().properties, false, host::IDP_INT, &result);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(block().properties, nullptr);
  // No label means that a lookup with creation off asks the heap for nothing, not even an empty
  // group.
  EXPECT_TRUE(heap->labels.empty());
}

TEST_F(PropFindOrCreate, MakesFloatsAndFloatTriplesInAnExistingGroup) {
  host::IDProperty* group = builder.properties(block());
  // A member already in place makes the two creations append to a list that is not empty: len goes
  // from 1 to 3.
  builder.int_property(group, "other", 1);
  host::IDProperty* f = nullptr;
  host::IDProperty* a = nullptr;
  find_or_create(u"f", &block().properties, true, host::IDP_FLOAT, &f);
  find_or_create(u"a", &block().properties, true, host::IDP_ARRAY, &a);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(f->type, host::IDP_FLOAT);
  EXPECT_EQ(f->flag, 0);  // flagged only together with a group made for it
  EXPECT_EQ(a->subtype, host::IDP_FLOAT);
  EXPECT_EQ(a->len, 3);
  EXPECT_EQ(group->len, 3);
  EXPECT_EQ(group->flag, 0);
  expect_sound(group);
  EXPECT_EQ(files.appends.size(), 2u);
}

TEST_F(PropFindOrCreate, LongNamesAreFoundByTheirStoredCut) {
  const std::u16string long_name(70, u'n');
  host::IDProperty* first = nullptr;
  host::IDProperty* second = nullptr;
  find_or_create(long_name.c_str(), &block().properties, true, host::IDP_INT, &first);
  // The search must use the cut name too. Comparing all 70 characters with the shorter stored name
  // would never match, and each call would add another member.
  find_or_create(long_name.c_str(), &block().properties, true, host::IDP_INT, &second);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(block().properties->len, 1);
  EXPECT_EQ(files.appends.size(), 1u);
  expect_sound(block().properties);
}

TEST_F(PropFindOrCreate, NameBeyondTheBufferIsRefused) {
  // 600 ASCII characters are 600 UTF-8 bytes, above the 511 of the message. Such a name is refused
  // whole, unlike the 70 characters above, which are cut and stored.
  const std::u16string huge(600, u'n');
  host::IDProperty* result = nullptr;
  find_or_create(huge.c_str(), &block().properties, true, host::IDP_INT, &result);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(block().properties, nullptr);
  EXPECT_TRUE(heap->labels.empty());
  EXPECT_TRUE(files.appends.empty());
  EXPECT_EQ(console.out, "★★★find_or_create: 名字的 UTF-8 超过 511 字节, 不找也不创建\n");
}

TEST_F(PropFindOrCreate, DebugFileThatCannotBeWrittenOrDoesNotExistIsSkipped) {
  files.append_result = false;
  host::IDProperty* result = nullptr;
  find_or_create(u"a", &block().properties, true, host::IDP_INT, &result);
  EXPECT_NE(result, nullptr);
  files.debug_path = nullptr;  // a platform without a debug file
  result = nullptr;
  find_or_create(u"b", &block().properties, true, host::IDP_INT, &result);
  EXPECT_NE(result, nullptr);
  // The one append is the failed attempt for "a"; with a null path none is tried for "b".
  EXPECT_EQ(files.appends.size(), 1u);
  // The text comes once for each member created, although the second call finds the group already
  // there.
  EXPECT_EQ(console.out, "idpω是 NULL   0 idpω是 NULL   0 ");
}

TEST_F(PropFindOrCreate, ExhaustedHeapAtEveryRequestLeavesTheBlockAsItWas) {
  // Requests: the property's record, then the group's record.
  for (long failing = 1; failing <= 2; ++failing) {
    const std::size_t live = heap->live_count();
    heap->fail_nth_request(failing);
    host::IDProperty* result = nullptr;
    find_or_create(u"a", &block().properties, true, host::IDP_INT, &result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(block().properties, nullptr);
    // When the second request fails, the property's record already exists and must be released
    // again, or the count would be one higher.
    EXPECT_EQ(heap->live_count(), live) << failing;
  }
}

}  // namespace
}  // namespace quill::prop::testing
