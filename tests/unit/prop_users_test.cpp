// User counts of data-blocks that ID properties reference: the decrement floor at the fake-user
// limit, the extra-user tags, and the messages and reports of each anomaly, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "prop/id_users.h"
#include "prop_test.h"

namespace quill::prop::testing {
namespace {

class PropUsers : public PropTest {};

constexpr std::int32_t extra = host::LIB_TAG_EXTRAUSER;
constexpr std::int32_t extra_set = host::LIB_TAG_EXTRAUSER_SET;

TEST_F(PropUsers, DecrementStopsAtTheFakeUserLimit) {
  struct Case {
    std::int32_t us;
    bool fake_user;
    bool linked;
    std::int32_t tag;
    std::int32_t us_after;
    std::int32_t tag_after;
    std::string out;
    std::string err;
  };
  const std::string decrement = report(users_file, 114, "id_us_min", "0");
  const std::string count = report(users_file, 34, "id_us_ensure_real", "0");
  const Case cases[] = {
      {2, false, false, 0, 1, 0, "", ""},
      {1, true, false, 0, 1, 0, "ID user decrement error: IMTex (from '[Main]'): 1 ＜二 1\n", decrement},
      {0, false, false, 0, 0, 0, "ID user decrement error: IMTex (from '[Main]'): 0 ＜二 0\n", decrement},
      {0, false, true, 0, 0, 0,
       "ID user decrement error: IMTex (from '//lib/scene.blend'): 0 ＜二 0\n", decrement},
      // Down to the limit with the extra-user tag: a real user is made sure of again.
      {1, false, false, extra, 1, extra | extra_set, "", ""},
      {0, false, false, extra | extra_set, 1, extra | extra_set,
       "ID user decrement error: IMTex (from '[Main]'): 0 ＜二 0\nID user count error: IMTex (from '[Main]')\n",
       decrement + count},
  };
  for (const Case& c : cases) {
    quill::testing::HostBuilder local;
    host::Image* image = local.image("Tex");
    image->id.us = c.us;
    image->id.tag = c.tag;
    if (c.fake_user) image->id.flag = host::LIB_FAKEUSER;
    if (c.linked) image->id.lib = local.library("Lib", "//lib/scene.blend");
    console.out.clear();
    console.err.clear();
    id_us_min(&image->id);
    EXPECT_EQ(image->id.us, c.us_after) << c.us;
    EXPECT_EQ(image->id.tag, c.tag_after) << c.us;
    EXPECT_EQ(console.out, c.out);
    EXPECT_EQ(console.err, c.err);
  }
}

TEST_F(PropUsers, IncrementTakesTheExtraUserFirst) {
  host::Image* image = builder.image("Tex");
  image->id.us = 1;
  image->id.tag = extra | extra_set;
  id_us_plus_no_lib(&image->id);
  EXPECT_EQ(image->id.us, 1);
  EXPECT_EQ(image->id.tag, extra);
  id_us_plus_no_lib(&image->id);
  EXPECT_EQ(image->id.us, 2);
  EXPECT_EQ(console.err, "");

  image->id.us = 0;
  image->id.tag = extra | extra_set;
  id_us_plus_no_lib(&image->id);
  image->id.us = -1;
  id_us_plus_no_lib(&image->id);
  EXPECT_EQ(image->id.us, 0);
  EXPECT_EQ(console.err, report(users_file, 73, "id_us_plus_no_lib", "id->us >= 1") +
                             report(users_file, 80, "id_us_plus_no_lib", "id->us >= 0"));
}

TEST_F(PropUsers, EnsureRealRaisesToOneAboveTheLimit) {
  struct Case { std::int32_t us; bool fake_user; std::int32_t tag; std::int32_t us_after; bool reported; };
  const Case cases[] = {
      {3, false, 0, 3, false},          // already real users: only the tag
      {0, false, 0, 1, false},          // at the limit, first time
      {0, false, extra_set, 1, true},   // at the limit although an extra user was set before
      {0, true, 0, 2, true},            // below the limit of a fake user
  };
  for (const Case& c : cases) {
    host::Image* image = builder.image("Tex");
    image->id.us = c.us;
    image->id.tag = c.tag;
    if (c.fake_user) image->id.flag = host::LIB_FAKEUSER;
    console.err.clear();
    console.out.clear();
    id_us_ensure_real(&image->id);
    EXPECT_EQ(image->id.us, c.us_after) << c.us;
    EXPECT_NE(image->id.tag & extra, 0);
    EXPECT_EQ((image->id.tag & extra_set) != 0, c.us_after != c.us || (c.tag & extra_set) != 0);
    EXPECT_EQ(console.out, c.reported ? "ID user count error: IMTex (from '[Main]')\n" : "");
    EXPECT_EQ(console.err, c.reported ? report(users_file, 34, "id_us_ensure_real", "0") : "");
  }
  id_us_min(nullptr);
  id_us_plus_no_lib(nullptr);
  id_us_ensure_real(nullptr);
}

}  // namespace
}  // namespace quill::prop::testing
