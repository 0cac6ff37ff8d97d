"""The context cache on Blender 2.83's own context: the main and scene checks, SetMain and the
region search, through a context shadow (the real window, main, area and region; the screen and
scene as shadows, since their records moved). Each test loads a fresh copy of the library, so the
cache starts empty.
"""
import bpy

from harness import BlenderTest, CapturedOutput, LiveViewportTest, call, fresh_library
from host283 import ContextShadow, scene_shadow, screen_shadow

NO_REGION_LINE = " 》》b凷rv3d ,★ regionG 二二 NULL\n".encode("utf-8")


def has_viewport_region(screen):
    """What the host says the region search must find: a 3D viewport with a main region."""
    return any(area.type == "VIEW_3D" and any(r.type == "WINDOW" for r in area.regions)
               for area in screen.areas)


class ContextChecks(BlenderTest):

    def setUp(self):
        self.lib = fresh_library()
        self.context = ContextShadow(bpy.context)

    def test_scene_check_first_same_other(self):
        self.assertEqual(call(self.lib, "iDiffScene", self.context.address), -1)
        self.assertEqual(call(self.lib, "iDiffScene", self.context.address), 0)
        other = bpy.data.scenes.new("other")
        self.addCleanup(bpy.data.scenes.remove, other)
        switched = ContextShadow(bpy.context, scene=scene_shadow(other))
        self.assertEqual(call(self.lib, "iDiffScene", switched.address), 1)
        self.assertEqual(call(self.lib, "iDiffScene", switched.address), 0)

    def test_main_check_first_then_same(self):
        self.assertEqual(call(self.lib, "iDiffMain", self.context.address), 1)
        self.assertEqual(call(self.lib, "iDiffMain", self.context.address), 0)
        # The main check cached the scene too.
        self.assertEqual(call(self.lib, "iDiffScene", self.context.address), 0)

    def test_set_main_leaves_nothing_new_to_find(self):
        call(self.lib, "SetMain", self.context.address)
        self.assertEqual(call(self.lib, "iDiffMain", self.context.address), 0)
        self.assertEqual(call(self.lib, "iDiffScene", self.context.address), 0)


class RegionSearch(BlenderTest):

    def test_every_screen_of_the_startup_file(self):
        # Each screen in a context of its own, each with a fresh cache (a found region stays).
        self.assertTrue(any(has_viewport_region(s) for s in bpy.data.screens))
        self.assertFalse(all(has_viewport_region(s) for s in bpy.data.screens))
        for screen in bpy.data.screens:
            with self.subTest(screen=screen.name):
                lib = fresh_library()
                context = ContextShadow(bpy.context, screen=screen_shadow(screen))
                with CapturedOutput() as out:
                    found = call(lib, "b凷rv3d", context.address, True)
                expected = has_viewport_region(screen)
                self.assertIs(found, expected)
                self.assertEqual(out.bytes, b"" if expected else NO_REGION_LINE)

    def test_a_found_region_stays_for_a_screen_without_one(self):
        lib = fresh_library()
        with_view = next(s for s in bpy.data.screens if has_viewport_region(s))
        without = next(s for s in bpy.data.screens if not has_viewport_region(s))
        first = ContextShadow(bpy.context, screen=screen_shadow(with_view))
        self.assertIs(call(lib, "b凷rv3d", first.address, True), True)
        later = ContextShadow(bpy.context, screen=screen_shadow(without))
        with CapturedOutput() as out:
            self.assertIs(call(lib, "b凷rv3d", later.address, True), True)
        self.assertEqual(out.bytes, b"")


class RegionSearchInAViewport(LiveViewportTest):

    def test_the_drawing_viewport_is_found(self):
        self.assertEqual(bpy.context.area.type, "VIEW_3D")
        lib = fresh_library()
        context = ContextShadow(bpy.context)
        with CapturedOutput() as out:
            self.assertIs(call(lib, "b凷rv3d", context.address, True), True)
            self.assertEqual(call(lib, "iDiffScene", context.address), -1)
        self.assertEqual(out.bytes, b"")
