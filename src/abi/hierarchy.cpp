// The export table of the object hierarchy: the validity test, the builds and checks, the edits,
// selection, visibility and lists, and the reports. Each export is a thin shim over one operation
// of hierarchy/hierarchy.h.
#include "abi/export.h"  // first: it marks the public header's exports as defined here
#include "hierarchy/hierarchy.h"

using quill::guarded;
using quill::abi::host_record;
namespace host = quill::host;
namespace hierarchy = quill::hierarchy;

namespace {

// Names the cast for contexts so the shims below stay short. It carries no check: a pointer to
// another kind of record would be misread silently.
host::bContext* context_of(bContext* context) { return host_record<host::bContext>(context); }
host::Object* object_of(Object* object) { return host_record<host::Object>(object); }

// Fallback for the exports that return a list. All three pointers are null, so the distance
// between any two is zero and a caller that walks the range does no steps. It owns no memory.
constexpr QuillVector empty_list{nullptr, nullptr, nullptr};

}  // namespace

// ---- Hierarchy: validity test -------------------------------------------------------------------

extern "C" QUILL_API int32_t 卩o(Object* object) {
  // The test runs inside the guard, and a C++ exception raised during it comes back as 0.
  return guarded(u8"卩o", 0, [&] { return hierarchy::object_validity(object_of(object)); });
}

// ---- Hierarchy: build and check -----------------------------------------------------------------

extern "C" QUILL_API void 凷Base(bContext* context, bool rebuild) {
  // `rebuild` is passed on as given, and the export returns nothing, so a caller learns of a
  // failure only from the console line.
  guarded(u8"凷Base", [&] { hierarchy::collect_bases(context_of(context), rebuild); });
}

extern "C" QUILL_API bool 凷子(bContext* context) {
  return guarded(u8"凷子", false, [&] { return hierarchy::collect_children(context_of(context)); });
}

extern "C" QUILL_API bool 重凷子(bContext* context) {
  return guarded(u8"重凷子", false,
                 [&] { return hierarchy::collect_children_again(context_of(context)); });
}

// The argument order is object, then context, while i凷空子 takes context, then object. A caller that
// binds by name with untyped pointers gets no warning when the two are swapped.
extern "C" QUILL_API void 十oSelf(Object* object, bContext* context) {
  guarded(u8"十oSelf",
          [&] { hierarchy::add_object_to_cache(object_of(object), context_of(context)); });
}

extern "C" QUILL_API void Δ检查重填Mo物baceG(Object* object, bContext* context) {
  guarded(u8"Δ检查重填Mo物baceG",
          [&] { hierarchy::check_and_refill_bases(object_of(object), context_of(context)); });
}

extern "C" QUILL_API int32_t i凷空子(bContext* context, Object* object) {
  // Takes the context first, unlike the two exports above, and passes the pair on in that same
  // order. The result is a 32-bit number, not a bool.
  return guarded(u8"i凷空子", 0,
                 [&] { return hierarchy::check_branch(context_of(context), object_of(object)); });
}

extern "C" QUILL_API int32_t iΔ有无效物pare(Object* object) {
  return guarded(u8"iΔ有无效物pare", 0,
                 [&] { return hierarchy::branch_has_invalid(object_of(object)); });
}

// ---- Hierarchy: edits ---------------------------------------------------------------------------

extern "C" QUILL_API void 链1子(Object* object, bContext* context, Scene* scene) {
  // The shim needs all three records: object, context and scene. The matching unlink below takes
  // no context.
  guarded(u8"链1子", [&] {
    hierarchy::link_child(object_of(object), context_of(context), host_record<host::Scene>(scene));
  });
}

extern "C" QUILL_API void 一1子(Object* object, Scene* scene) {
  guarded(u8"一1子",
          [&] { hierarchy::unlink_child(object_of(object), host_record<host::Scene>(scene)); });
}

extern "C" QUILL_API void LinkO(bContext* context, Object* object, intptr_t keep_cache) {
  // `keep_cache` is pointer-sized and passed on whole. Narrowing it to bool or int here would lose
  // what a caller puts in the upper bits.
  guarded(u8"LinkO",
          [&] { hierarchy::after_link(context_of(context), object_of(object), keep_cache); });
}

extern "C" QUILL_API void UnlinkO(bContext* context) {
  guarded(u8"UnlinkO", [&] { hierarchy::after_unlink(context_of(context)); });
}

extern "C" QUILL_API void outline_delete_hierarchy(bContext* context, Scene* scene, Base* base) {
  // Scene and base are cast here, inside the guarded call, while the context goes through
  // context_of. All three remain the host's records; the shim takes no ownership.
  guarded(u8"outline_delete_hierarchy", [&] {
    hierarchy::visit_descendants(context_of(context), host_record<host::Scene>(scene),
                                 host_record<host::Base>(base));
  });
}

// ---- Hierarchy: selection, visibility, lists ---------------------------------------------------

extern "C" QUILL_API void Θ(Object* object, bContext* context, bool all_levels, uint8_t scope,
                            bool show, bool restore, bool redraw) {
  guarded(u8"Θ", [&] {
    // The braces fill BranchAction by position, so this order must match the struct's declaration.
    // The last three values are all bools: exchanging `show` and `restore`, for instance, would
    // compile without a diagnostic.
    hierarchy::act_on_branch(object_of(object), context_of(context),
                             hierarchy::BranchAction{all_levels, scope, show, restore, redraw});
  });
}

extern "C" QUILL_API void 显子(Object** object_address, bContext* context, bool all_levels,
                               int32_t* counts, bool show) {
  // The operation receives the address of the caller's pointer variable, not the object itself.
  // The variable must therefore exist and stay valid for the length of the call.
  guarded(u8"显子", [&] {
    hierarchy::show_children(reinterpret_cast<host::Object**>(object_address), context_of(context),
                             all_levels, counts, show);
  });
}

// The result is a struct of three pointers returned by value, too large for one register. A
// foreign caller must declare that struct as the result type, otherwise the call is set up
// wrongly. On an exception it receives the empty list.
extern "C" QUILL_API QuillVector selected_objects(bContext* context) {
  return guarded(u8"selected_objects", empty_list,
                 [&] { return hierarchy::selected_objects(context_of(context)); });
}

// Works from the object alone, without a context, and returns the same three-pointer struct as
// selected_objects.
extern "C" QUILL_API QuillVector VoPushChild(Object* object, bool all_levels) {
  return guarded(u8"VoPushChild", empty_list,
                 [&] { return hierarchy::children_list(object_of(object), all_levels); });
}

extern "C" QUILL_API int64_t oΔ另1物体指针(ID* block) {
  // The fallback is spelled int64_t{0} to give it the full width of the result; a plain 0 would be
  // an int.
  return guarded(u8"oΔ另1物体指针", int64_t{0},
                 [&] { return hierarchy::stored_object_number(host_record<host::ID>(block)); });
}

// Returns its argument unchanged. Nothing in the body can throw, so it needs no guard.
extern "C" QUILL_API int32_t as_pointer(int32_t x) { return x; }

// One empty function under two names.
namespace {
void nothing() {}
}  // namespace

extern "C" QUILL_API void 隐显o(void) { nothing(); }

extern "C" QUILL_API void 卩泄漏(void) { nothing(); }

// ---- Hierarchy: reports -------------------------------------------------------------------------

extern "C" QUILL_API void* Mo父VpareG巜(void) { return hierarchy::parent_map_address(); }

// `map` is untyped, so the compiler cannot check it. It has to be the address of the kind of map
// the printer expects, such as the one Mo父VpareG巜 returns.
extern "C" QUILL_API void PTMoVpareBaseG凸(void* map) {
  guarded(u8"PTMoVpareBaseG凸", [&] { hierarchy::print_parent_map(map); });
}

// Same signature as the parent-map printer but for a different kind of map. Passing one map to the
// other's printer would compile.
extern "C" QUILL_API void PTMoVparePbG(void* map) {
  guarded(u8"PTMoVparePbG", [&] { hierarchy::print_pose_map(map); });
}

extern "C" QUILL_API void ΔΔ灬父子层级SLIB(void) {
  // The lambda captures nothing because the operation takes no arguments: it acts on state the
  // hierarchy side holds between calls. Pointers a caller obtained earlier should not be assumed
  // to outlive it.
  guarded(u8"ΔΔ灬父子层级SLIB", [] { hierarchy::clear_hierarchy(); });
}
