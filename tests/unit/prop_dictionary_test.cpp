// The dictionary attributes: create, delete, empty, test and print the ID properties of a
// data-block (members the host made included, freed on the host's heap), the image lookup, the
// name text, and the shared test array seen from the publishing process and from another.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "prop/dictionary.h"
#include "prop_test.h"

namespace quill::prop::testing {
namespace {

// Runs the attribute functions against one mesh object's data-block and checks what they leave
// behind: the property tree, the text sent to the console, the blocks released on the bench heap
// and the shared record. The builder plays the host and lays out trees directly, so a test sets
// its starting state without going through the code it checks. Console text accumulates across
// calls, so tests clear it between phases to tell silent refusals from reported ones.
class PropDictionary : public PropTest {
 protected:
  host::Object* object = builder.object("Cube", host::OB_MESH, nullptr);
  host::ID* block = &object->id;
  host::bContext* context = builder.context(builder.main(), nullptr, nullptr, nullptr);
};

// The lines two failed lookups print, for LL and for iZorvik, on a data-block without properties;
// a first creation prints them in this order before its own line.
constexpr const char* missing_ll = "★★★idp巜s_ ,idp 二二 NULL 0  要找的字= LL\n";
constexpr const char* missing_izorvik = "★★★idp巜s_ ,idp 二二 NULL 0  要找的字= iZorvik\n";

TEST_F(PropDictionary, CreateTwiceMakesOneAttributeAndPrintsItsValue) {
  create_dictionary_attribute(block);
  ASSERT_NE(block->properties, nullptr);
  EXPECT_STREQ(block->properties->name, "goup1");
  EXPECT_EQ(std::string(static_cast<host::IDProperty*>(block->properties->data_group.first)->name),
            u8"ip属性");
  EXPECT_EQ(console.out, std::string(missing_ll) + missing_izorvik +
                             "idpω是 NULL   0 创建了属性   0      \n");
  // Changing the stored value by hand shows which record the second call finds: a fresh attribute
  // would print 0, the existing one prints 12.
  static_cast<host::IDProperty*>(block->properties->data_group.first)->data_val = 12;
  console.out.clear();
  create_dictionary_attribute(block);
  EXPECT_EQ(console.out, "创建了属性   12      \n");
  EXPECT_EQ(block->properties->len, 1);
  EXPECT_EQ(files.appends.size(), 1u);
  expect_sound(block->properties);
}

TEST_F(PropDictionary, CreateFindsAnAttributeOfAnotherTypeAndPrintsItsWord) {
  host::IDProperty* group = builder.properties(*block);
  // 1.0f has a zero sign, exponent field 127 and zero fraction, so its 32-bit word is 127 * 2^23 =
  // 1065353216, the number printed.
  builder.float_property(group, u8"ip属性", 1.0f);
  create_dictionary_attribute(block);
  EXPECT_EQ(console.out, "创建了属性   1065353216      \n");  // the float's bits
  EXPECT_EQ(group->len, 1);
}

TEST_F(PropDictionary, GuardedHostAllocatorIsRefused) {
  // Marks the data-block as guarded; create, delete and empty must then each refuse with one line.
  // The builder can still add x and g, since it does not go through those functions.
  heap->guarded_blocks.insert(block);
  host::IDProperty* group = builder.properties(*block);
  builder.int_property(group, "x", 1);
  create_dictionary_attribute(block);
  EXPECT_EQ(delete_attribute(context, block, "x"), 0);
  builder.group_property(group, "g");
  empty_dictionary(block, "g");
  const std::string refusal = "★★★ 寄主用调试内存分配器: 不创建也不删除属性\n";
  EXPECT_EQ(console.out, refusal + refusal + refusal);
  EXPECT_EQ(group->len, 2);
  EXPECT_TRUE(files.appends.empty());
}

TEST_F(PropDictionary, DeleteAttributeCases) {
  host::IDProperty* group = builder.properties(*block);
  builder.int_property(group, "a", 1);
  builder.string_property(group, "host made", "freed on the host's heap");
  host::Image* image = builder.image("Tex");
  builder.id_property(group, "ref", &image->id);
  const long releases = heap->releases;
  EXPECT_EQ(delete_attribute(context, block, "missing"), 0);
  EXPECT_EQ(delete_attribute(context, block, "host made"), 1);
  EXPECT_EQ(heap->releases - releases, 2);  // its text and its record
  EXPECT_EQ(delete_attribute(context, block, "ref"), 1);
  // The reference had raised the image from one user to two; deleting the attribute gives that
  // user back and leaves the image alive.
  EXPECT_EQ(image->id.us, 1);
  EXPECT_EQ(group->len, 1);
  expect_sound(group);
  // A null block, a null name and a data-block without properties return 0 silently, unlike a null
  // context, which shows a box.
  EXPECT_EQ(delete_attribute(context, nullptr, "a"), 0);
  EXPECT_EQ(delete_attribute(context, block, nullptr), 0);
  EXPECT_EQ(delete_attribute(context, &builder.object("Bare", 0, nullptr)->id, "a"), 0);
  EXPECT_TRUE(console.boxes.empty());
  EXPECT_EQ(console.out, "");
}

TEST_F(PropDictionary, DeleteAttributeWithoutContextShowsTheBoxAndDeletesNothing) {
  host::IDProperty* group = builder.properties(*block);
  builder.int_property(group, "a", 1);
  console.box_result = -1;  // a box that cannot be shown must not read as a deletion
  EXPECT_EQ(delete_attribute(nullptr, block, "a"), 0);
  ASSERT_EQ(console.boxes.size(), 1u);
  EXPECT_EQ(console.boxes[0].caption, "assertion failure");
  EXPECT_EQ(console.boxes[0].text,
            "★!!!出错:__\n  名 : ◆ · 条件 : C 二二 0  \n   在第: 144  行  \n  函数 : DeleteAttri \n"
            " 文件 : HKIT.MAIN");
  EXPECT_EQ(group->len, 1);
}

TEST_F(PropDictionary, EmptyDictionaryKeepsTheGroupAndLeavesOtherTypesAlone) {
  host::IDProperty* group = builder.properties(*block);
  host::IDProperty* dict = builder.group_property(group, "dict");
  for (const char* name : {"x", "y", "z"}) builder.int_property(dict, name, 1);
  host::IDProperty* text = builder.string_property(group, "text", "keep");
  empty_dictionary(block, "dict");
  // The members go but the group record stays linked: dict is still the first of the root's two
  // members.
  EXPECT_EQ(dict->len, 0);
  EXPECT_EQ(dict->data_group.first, nullptr);
  EXPECT_EQ(group->len, 2);
  EXPECT_EQ(group->data_group.first, dict);
  empty_dictionary(block, "text");
  EXPECT_STREQ(static_cast<const char*>(text->data_pointer), "keep");
  EXPECT_EQ(console.out, "★★★DeleteDict text 不是组: 不改\n");
  console.out.clear();
  empty_dictionary(block, "missing");
  empty_dictionary(block, nullptr);
  empty_dictionary(nullptr, "dict");
  EXPECT_EQ(console.out, "");
  expect_sound(group);
}

TEST_F(PropDictionary, HasAttributeComparesWholeStoredNames) {
  host::IDProperty* group = builder.properties(*block);
  const std::string name63(63, 'n');
  builder.int_property(group, name63.c_str(), 1);
  builder.int_property(group, u8"ip属性", 1);
  EXPECT_EQ(has_attribute(u8"ip属性", &block->properties), 1);
  EXPECT_EQ(has_attribute(name63.c_str(), &block->properties), 1);
  // The stored name equals the first 63 bytes of this one, so a query cut to the stored limit
  // would match wrongly.
  EXPECT_EQ(has_attribute(std::string(70, 'n').c_str(), &block->properties), 0);
  EXPECT_EQ(has_attribute("IP属性", &block->properties), 0);
  EXPECT_EQ(has_attribute(nullptr, &block->properties), 0);
  EXPECT_EQ(console.out, "");
  // The second argument is the address of the properties pointer; a null pointer behind it and a
  // null address give the same report and 0.
  host::IDProperty* none = nullptr;
  EXPECT_EQ(has_attribute("k", &none), 0);
  EXPECT_EQ(has_attribute("k", nullptr), 0);
  const std::string missing = "★★★ 卩属性  idp 二二 NULL 0  要找的字= k\n";
  EXPECT_EQ(console.out, missing + missing);
}

TEST_F(PropDictionary, HasAttributeOfANameTheHostLeftUnterminated) {
  host::IDProperty* group = builder.properties(*block);
  host::IDProperty* full = builder.int_property(group, "", 1);
  std::memset(full->name, 'w', sizeof full->name);  // 64 bytes, no terminator
  // The comparison has to stop at the end of the 64-byte field, where 64 equal bytes match without
  // a terminator. The 63-byte query ends where the stored name still has a w, so it differs.
  EXPECT_EQ(has_attribute(std::string(64, 'w').c_str(), &block->properties), 1);
  EXPECT_EQ(has_attribute(std::string(63, 'w').c_str(), &block->properties), 0);
  full->name[63] = '\0';
}

TEST_F(PropDictionary, ArrayRecordPrintsDoublesOnly) {
  host::IDProperty* group = builder.properties(*block);
  // The lookup goes from the properties to the group f_oA to the array test, and each double found
  // there gives one line, in array order.
  host::IDProperty* record = builder.group_property(group, "f_oA");
  host::IDProperty* test = builder.array_property(record, "test", host::IDP_DOUBLE, 2);
  static_cast<double*>(test->data_pointer)[0] = 1.5;
  static_cast<double*>(test->data_pointer)[1] = 2.0;
  print_array_record(block);
  EXPECT_EQ(console.out, "C_PT记录i维＝1.500000 8\nC_PT记录i维＝2.000000 8\n");
}

TEST_F(PropDictionary, ArrayRecordThatIsNotDoublesIsNotRead) {
  struct Case { const char* what; std::string out; };
  const std::string not_found = "C_PT记录idp没有找到\n";
  const std::string missing_f = "★★★idp巜s_ ,idp 二二 NULL 0  要找的字= f_oA\n";
  const std::string missing_test = "★★★idp巜s_ ,idp 二二 NULL 0  要找的字= test\n";
  // A "NULL" line appears when the container searched is null, not when a name is absent from an
  // existing one. Without properties, f_oA is sought in null and then test in the null result,
  // giving two lines; with properties but no f_oA, only the search for test meets null, giving
  // one.
  const Case cases[] = {{"floats", not_found}, {"group", not_found}, {"string", not_found},
                        {"no test", not_found}, {"record is an int", not_found},
                        {"no record", missing_test + not_found},
                        {"no properties", missing_f + missing_test + not_found}};
  for (const Case& c : cases) {
    // A builder per case keeps the trees apart, so an f_oA made for one case cannot be found in
    // the next.
    quill::testing::HostBuilder local;
    host::Object* ob = local.object("O", host::OB_MESH, nullptr);
    const std::string what = c.what;
    if (what != "no properties") {
      host::IDProperty* group = local.properties(ob->id);
      if (what == "record is an int") {
        local.int_property(group, "f_oA", 3);
      } else if (what != "no record") {
        host::IDProperty* record = local.group_property(group, "f_oA");
        // Float storage ends at a guard page: reading it as doubles would fault.
        if (what == "floats") local.guarded_array_property(record, "test", host::IDP_FLOAT, 3);
        if (what == "group") local.group_property(record, "test");
        if (what == "string") local.string_property(record, "test", "abcdefgh");
      }
    }
    console.out.clear();
    print_array_record(&ob->id);
    EXPECT_EQ(console.out, c.out) << c.what;
  }
  print_array_record(nullptr);
}

TEST_F(PropDictionary, ImageLookupIsExact) {
  host::Image* tex = builder.image("Tex");
  const std::string name63(63, 'i');
  host::Image* long_image = builder.image(name63.c_str());
  EXPECT_EQ(find_image("Tex", context), tex);
  EXPECT_EQ(find_image("tex", context), nullptr);
  EXPECT_EQ(find_image("Te", context), nullptr);
  EXPECT_EQ(find_image(name63.c_str(), context), long_image);
  // The name of long_image is the first 63 bytes of this one; the longer query must not be cut
  // down to it.
  EXPECT_EQ(find_image(std::string(70, 'i').c_str(), context), nullptr);
  EXPECT_EQ(find_image("Tex", nullptr), nullptr);
  EXPECT_EQ(find_image("Tex", builder.context(nullptr, nullptr, nullptr, nullptr)), nullptr);
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(find_image(nullptr, context), nullptr);
  EXPECT_EQ(console.out, "s要找的物名 ima=  0!!\n");
}

TEST_F(PropDictionary, NameTextIsBoundedAndItsLastByteUnsigned) {
  EXPECT_EQ(get_name(nullptr), 0);
  // The buffer is exactly name_text_capacity bytes long, so a write past the capacity runs into
  // the guard page and faults.
  char* buffer = builder.guarded_array<char>(name_text_capacity);
  EXPECT_EQ(get_name(buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(set_name("abc"), 3);
  EXPECT_EQ(get_name(buffer), 'c');
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(set_name(u8"é"), 2);
  // é is the bytes C3 A9 in UTF-8; the last one comes back as 169, where a signed char would give
  // -87.
  EXPECT_EQ(get_name(buffer), 0xA9);
  const std::string long_text(600, 'x');
  EXPECT_EQ(set_name(long_text.c_str()), 527);
  EXPECT_EQ(get_name(buffer), 'x');  // 527 bytes and the terminator end at the guard page
  EXPECT_EQ(std::string(buffer), long_text.substr(0, 527));
  // A null pointer leaves the stored text as it was, so the next read still ends in x; an empty
  // string does clear it.
  EXPECT_EQ(set_name(nullptr), 0);
  EXPECT_EQ(get_name(buffer), 'x');
  EXPECT_EQ(set_name(""), 0);
  EXPECT_EQ(get_name(buffer), 0);
}

TEST_F(PropDictionary, TestArrayIsReadOnlyByItsPublisherWithinItsCount) {
  // Before a publication the count reads -1, which keeps this state distinct from a published
  // array of zero elements.
  EXPECT_EQ(read_test_count(), -1);
  EXPECT_EQ(read_test_array(5), nullptr);
  EXPECT_EQ(console.out, "");
  publish_test_array(-1);
  EXPECT_EQ(console.out, "★★★TestSetiS -1: 个数为负, 不发布\n");
  EXPECT_EQ(shared.record.count, -1);
  console.out.clear();
  publish_test_array(0);
  EXPECT_EQ(read_test_count(), 0);
  EXPECT_NE(shared.record.address, nullptr);
  publish_test_array(4);
  EXPECT_EQ(shared.record.publisher, shared.pid);
  EXPECT_EQ(read_test_count(), 4);
  EXPECT_EQ(console.out, "= 0·= 1·= 2·= 3·");
  console.out.clear();
  // Asking for 10 elements of 4 prints min(10, 4) = 4 of them.
  std::int32_t* address = read_test_array(10);
  EXPECT_EQ(address, shared.record.address);
  EXPECT_EQ(console.out, "= 0·= 1·= 2·= 3·");
  console.out.clear();
  EXPECT_EQ(read_test_array(2), address);
  EXPECT_EQ(read_test_array(-3), address);
  EXPECT_EQ(console.out, "= 0·= 1·");
}

TEST_F(PropDictionary, AnotherProcessSeesTheCountButNeverFollowsTheAddress) {
  publish_test_array(4);
  std::int32_t* address = shared.record.address;
  console.out.clear();
  shared.pid += 1;  // the same record read from a process that did not publish it
  // The count and the address come back as recorded, but no elements are printed, because the
  // address means nothing in another process.
  EXPECT_EQ(read_test_count(), 4);
  EXPECT_EQ(read_test_array(4), address);
  shared.pid -= 1;  // back in the publisher, after another process published its own array
  // This storage is readable in the test process, so following the address by mistake would show
  // up as printed text instead of a crash.
  static std::int32_t elsewhere[2] = {7, 8};
  shared.record = {2, elsewhere, shared.pid + 7};
  EXPECT_EQ(read_test_count(), 2);
  EXPECT_EQ(read_test_array(2), elsewhere);
  shared.record = {4, address, shared.pid};  // a stale record naming this process's count wrongly
  shared.record.count = 40;
  EXPECT_EQ(read_test_count(), 40);
  EXPECT_EQ(console.out, "");
}

}  // namespace
}  // namespace quill::prop::testing
